#include "views/loadingcover.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QTimer>

namespace {

// A folder listed quicker than this shows no words, only its rows.
constexpr int words_after_ms = 200;

} // namespace

LoadingCover::LoadingCover(QAbstractItemView *view)
    : QLabel(view)
    , view(view)
    , words_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("loadingCover"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    words_timer->setSingleShot(true);
    words_timer->setInterval(words_after_ms);
    connect(words_timer, &QTimer::timeout, this, [this] { setText(tr("Loading…")); });
    // A sibling of the viewport, not a child: scrolling moves the viewport's children.
    view->viewport()->installEventFilter(this);
    hide();
}

void LoadingCover::cover()
{
    // The viewport's colours under the present theme.
    const QWidget *port = view->viewport();
    QPalette colours = port->palette();
    colours.setColor(QPalette::Window, colours.color(port->backgroundRole()));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Text));
    setPalette(colours);
    setFont(view->font());
    setGeometry(port->geometry());
    clear();
    words_timer->start();
    show();
    raise();
}

void LoadingCover::uncover()
{
    words_timer->stop();
    clear();
    hide();
}

bool LoadingCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        setGeometry(view->viewport()->geometry());
    return QLabel::eventFilter(watched, event);
}
