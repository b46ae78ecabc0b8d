#pragma once

#include <QLabel>

// A line over the middle of a pane's views that says why the folder shown looks
// empty: the user may not read it, or it is gone. Mouse events pass through to
// the view below; it covers the widget it is given and follows its size.
class FolderNotice : public QLabel
{
    Q_OBJECT

public:
    explicit FolderNotice(QWidget *over);

    // Shows the line for `folder` when it cannot be listed, hides it otherwise.
    void show_for(const QString &folder);

    // The line for a folder that cannot be listed with `error`; empty for 0.
    static QString text_for(int error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
