#include "app/vantrel.h"

#include "pane/explorerpane.h"
#include "views/filetableview.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Both panes' tables show the shared model in its one order, so their sort
// indicators move together.
void follow_sort_indicator(QHeaderView *from, QHeaderView *to)
{
    QObject::connect(from, &QHeaderView::sortIndicatorChanged, to, [to](int section, Qt::SortOrder order) {
        if (to->sortIndicatorSection() == section && to->sortIndicatorOrder() == order)
            return;
        const QSignalBlocker blocker(to);
        to->setSortIndicator(section, order);
        to->viewport()->update();
    });
}

const QString active_border = QStringLiteral("QTreeView, QTableView { border: 2px solid #007aff; }");
const QString inactive_border = QStringLiteral("QTreeView, QTableView { border: 1px solid #e9ecef; }");
}

Vantrel::Vantrel()
    : QMainWindow(nullptr)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    resize(1200, 800);

    current_icon_size = 24;
    hide_extensions_state = false;
    current_theme = QStringLiteral("Midnight Gold");
    always_load_home = false;

    ui_themes = UiThemeTable::builtin();
    current_ui_theme = QStringLiteral("Midnight Gold");

    font_params = FontParams();
    font_params.family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();

    available_themes.clear();
    input_font_size_single = 13;
    input_font_size_dual = 11;

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(0, 0, 0, 0);
    central_layout->setSpacing(0);

    model = new QFileSystemModel(this);
    model->setRootPath(QDir::rootPath());
    model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    model->setReadOnly(false);

    pane_splitter = new QSplitter(Qt::Horizontal, central);
    pane_left = new ExplorerPane(this, model, current_icon_size, hide_extensions_state);
    pane_right = new ExplorerPane(this, model, current_icon_size, hide_extensions_state);
    pane_right->hide();
    pane_splitter->addWidget(pane_left);
    pane_splitter->addWidget(pane_right);
    pane_splitter->setStretchFactor(0, 1);
    pane_splitter->setStretchFactor(1, 1);
    central_layout->addWidget(pane_splitter);
    follow_sort_indicator(pane_left->table->horizontalHeader(), pane_right->table->horizontalHeader());
    follow_sort_indicator(pane_right->table->horizontalHeader(), pane_left->table->horizontalHeader());

    status_bar = new QStatusBar(this);
    setStatusBar(status_bar);

    active_pane = pane_left;

    settings = new QSettings(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"), this);

    // Until the stored layout is restored, both panes open at the home folder.
    pane_left->navigate(QDir::homePath());
    pane_right->navigate(QDir::homePath());

    update_active_style();
}

void Vantrel::set_active_pane(ExplorerPane *pane)
{
    if (pane == active_pane)
        return;
    active_pane = pane;
    update_active_style();
    update_nav_buttons();
}

void Vantrel::update_active_style()
{
    for (ExplorerPane *pane : {pane_left, pane_right})
        pane->setStyleSheet(pane == active_pane ? active_border : inactive_border);
}

void Vantrel::update_nav_buttons()
{
    if (!back_act || !forward_act)
        return;
    back_act->setEnabled(active_pane->history_index > 0);
    forward_act->setEnabled(active_pane->history_index < active_pane->history.size() - 1);
}
