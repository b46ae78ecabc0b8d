#pragma once

#include <QString>

// Gives one item a new name in its own folder, as the rename editor asks. It
// never replaces another item: a name that is taken makes the rename fail. A
// name that differs from the old one only in letter case (or in how its letters
// are composed) on a volume that ignores such differences is a change of the
// same item's name and goes through.
class RenameResult
{
public:
    enum class Problem
    {
        None,
        EmptyName,     // nothing typed
        Separator,     // the name holds "/"
        DotName,       // "." or ".."
        NulCharacter,  // the name holds U+0000, which no file name can
        Exists,        // another item has that name
        AmbiguousName, // the old name is not valid UTF-8 and reads like another item's
        System,        // the system refused, with `error`
    };

    RenameResult() = default;
    RenameResult(Problem problem, int error = 0);

    bool ok() const;
    Problem problem() const;
    int error() const;

    // What the user reads when renaming the item at `path` to `new_name` failed;
    // names are shown with their invisible characters made visible.
    QString message(const QString &path, const QString &new_name) const;

private:
    Problem m_problem = Problem::None;
    int m_error = 0;
};

// Renames the item at `path` to `new_name` within the same folder. The same name
// again changes nothing and succeeds.
RenameResult rename_item(const QString &path, const QString &new_name);
