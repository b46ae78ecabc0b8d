#pragma once

#include "fs/freename.h"
#include "fs/fsresult.h"

#include <QString>
#include <QStringList>

#include <functional>

class FsProgress;

// One copy or move of an ordered list of items into one folder, and the texts
// its user reads: what a FileOperationRunner carries out.
struct FileOperation
{
    enum class Kind
    {
        Copy,
        Move,
        Trash, // each item to the Trash of its volume; no destination
    };

    Kind kind = Kind::Copy;
    // Cleaned absolute paths, handled in this order.
    QStringList sources;
    // The folder they go into.
    QString destination;
    // How an item whose name is taken in the destination is named instead.
    FreeNameRule names = FreeNameRule::Paste;
    // A source that no longer exists when its turn comes is passed over without
    // a word; otherwise it fails like any other item.
    bool skip_missing = false;
    // Failures get no box item by item: whoever started the operation reports
    // them together from the outcomes once it has finished.
    bool one_box = false;

    // The title of the progress dialog shown when the operation runs long.
    QString progress_title;
    // The box shown for an item that failed: its title, and its text from the
    // item's source path and result.
    QString error_title = QStringLiteral("Error");
    std::function<QString(const QString &source, const FsResult &result)> error_text;

    // Where set, the work done on each item in place of the copy or move: given
    // the item's index, it does it and says where the item went.
    std::function<FsResult(int index, QString &target, FsProgress *progress)> act;
};
