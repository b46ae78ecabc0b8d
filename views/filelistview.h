#pragma once

#include <QListView>

// The icon matrix and the ordered list of a pane.
class FileListView : public QListView
{
    Q_OBJECT

public:
    explicit FileListView(QWidget *parent = nullptr);
};
