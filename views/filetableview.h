#pragma once

#include <QTableView>

// The detailed table of a pane.
class FileTableView : public QTableView
{
    Q_OBJECT

public:
    explicit FileTableView(QWidget *parent = nullptr);
};
