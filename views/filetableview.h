#pragma once

#include "views/fileviewbehaviour.h"

#include <QTableView>

// The detailed table of a pane.
class FileTableView : public FileViewBehaviour<QTableView>
{
    Q_OBJECT

public:
    explicit FileTableView(QWidget *parent = nullptr);
};
