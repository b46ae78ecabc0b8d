#pragma once

#include <QDir>
#include <QFileSystemModel>
#include <QStringList>

// The window's shared file-system model. Its own order is never shown: every view
// sorts through a proxy of its own. So it keeps each folder's rows in the order
// they arrived, instead of re-sorting every populated folder with a collator after
// each batch it loads, which for a folder of 100,000 files stood the window still
// for seconds. A change of its filters still sorts, which is how the base model
// applies them to the rows it has.
class FileSystemModel : public QFileSystemModel
{
    Q_OBJECT

public:
    explicit FileSystemModel(QObject *parent = nullptr);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QDir::Filters sorted_filter;
    QStringList sorted_name_filters;
};
