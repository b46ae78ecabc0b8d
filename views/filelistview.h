#pragma once

#include "views/fileviewbehaviour.h"

#include <QListView>

// The icon matrix and the ordered list of a pane.
class FileListView : public FileViewBehaviour<QListView>
{
    Q_OBJECT

public:
    explicit FileListView(QWidget *parent = nullptr);
};
