#pragma once

#include <QMap>
#include <QString>

// One run's results by measure, e.g. {"time", 2.91} and {"rss_kib", 148212}.
using Figures = QMap<QString, double>;
