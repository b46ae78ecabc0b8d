#pragma once

#include <QDialog>

struct FolderSize;
class FolderSizeJob;
class QFormLayout;
class QLabel;

// The name, type, location, size, dates and access rights of one item, read once
// when the dialog is built, with its owner, group and permissions; for a folder
// also its contents, counted in the background while the dialog is open.
class PropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PropertiesDialog(const QString &path, QWidget *parent = nullptr);

    // Bytes with two decimals in the largest unit that keeps the value below 1024,
    // from "B" up to "PB" ("1536" gives "1.50 KB").
    static QString format_size(qint64 bytes);
    // "1,234 files, 56 folders — 7.8 GB", with "at least" where some sub-folder
    // could not be read and "Counting…" before it while the count goes on.
    static QString contents_text(const FolderSize &size, bool counting);
    // "rwxr-xr-x" and what it means, from the permission bits of `mode`.
    static QString permissions_text(unsigned mode);

    // The folder's count; none for a file.
    FolderSizeJob *contents_job() const { return job; }
    QLabel *contents_label() const { return contents; }

    // Closing, in any way, stops the count.
    void done(int result) override;

private:
    QLabel *add_row(QFormLayout *form, const QString &label, const QString &value);

    FolderSizeJob *job = nullptr;
    QLabel *contents = nullptr;
};
