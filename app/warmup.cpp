#include "app/warmup.h"

#include <QFontDatabase>
#include <QMimeDatabase>
#include <QThreadPool>

#include <atomic>

void start_warm_up()
{
    static std::atomic_bool started{false};
    if (started.exchange(true))
        return;
    // The application waits for the global pool as it ends.
    QThreadPool::globalInstance()->start([] {
        QFontDatabase::families();
        // A known kind with its description, and a name of no known kind, each of
        // which loads a part of the database the first time.
        const QMimeDatabase types;
        types.mimeTypeForFile(QStringLiteral("x.txt"), QMimeDatabase::MatchExtension).comment();
        types.mimeTypeForFile(QStringLiteral("x.no-known-kind"), QMimeDatabase::MatchExtension).comment();
    });
}
