#pragma once

#include <QLabel>

class QAbstractItemView;
class QTimer;

// Covers a view's items, with "Loading…" once the wait is long enough to be
// noticed, so that rows arriving in no useful order are not seen moving.
class LoadingCover : public QLabel
{
    Q_OBJECT

public:
    explicit LoadingCover(QAbstractItemView *view);

    void cover();
    void uncover();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *view;
    QTimer *words_timer;
};
