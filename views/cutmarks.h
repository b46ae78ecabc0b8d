#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QMimeData;

// Whether clipboard data marks its files as cut (to be moved by the paste), as
// this program and the desktop's file managers mark them.
bool marked_as_cut(const QMimeData *data);

// The files the clipboard holds as cut, for the views to draw them faded: they
// stay marked until the clipboard changes, which a paste that moves them does
// by emptying it.
class CutMarks : public QObject
{
    Q_OBJECT

public:
    static CutMarks &instance();

    bool any() const { return !paths.isEmpty(); }
    bool is_cut(const QString &path) const;

signals:
    void changed();

private:
    CutMarks();
    void read_clipboard();

    QSet<QString> paths;
};
