#pragma once

#include <QCoreApplication>

// The context of the file-system layer's texts for translators: they reach the
// user in boxes and the search results.
struct FsText
{
    Q_DECLARE_TR_FUNCTIONS(FsText)
};
