#pragma once

#include <QDialog>

class QFormLayout;

// The name, type, location, size, dates and access rights of one item, read once
// when the dialog is built.
class PropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PropertiesDialog(const QString &path, QWidget *parent = nullptr);

    // Bytes with two decimals in the largest unit that keeps the value below 1024,
    // from "B" up to "PB" ("1536" gives "1.50 KB").
    static QString format_size(qint64 bytes);

private:
    void add_row(QFormLayout *form, const QString &label, const QString &value);
};
