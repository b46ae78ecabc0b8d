/*
 * Collects what went wrong during an operation and turns it into the text the user reads. Failures
 * are gathered in the order they are added, while cancellation and the state of a move are kept
 * beside them. The tests on a result look at different parts of this: ok() at failures and
 * cancellation, content_whole() at the kinds of failure alone. message() puts everything together,
 * with problem_text() wording each failure.
 */
#include "fs/fsresult.h"

#include "fs/fstext.h"
#include "fs/visibletext.h"

#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// Lines of failures shown before the rest is only counted.
constexpr qsizetype shown_failures = 10;

} // namespace

QString system_error_text(int error)
{
    char buffer[256] = {};
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    // The GNU variant returns the text's address, which need not be in the buffer, so the return
    // value must be used.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
#else
    // The POSIX variant returns a status instead and writes into the buffer; for a number it does
    // not know, the text is made here.
    if (::strerror_r(error, buffer, sizeof buffer) != 0)
        std::snprintf(buffer, sizeof buffer, "Unknown error %d", error);
    return QString::fromLocal8Bit(buffer);
#endif
}

namespace {

QString problem_text(const FsResult::Failure &f)
{
    using Problem = FsResult::Problem;
    switch (f.problem) {
    case Problem::System:
        break;
    case Problem::IntoItself:
        return FsText::tr("cannot move a folder into itself");
    case Problem::LinkCycle:
        return FsText::tr("a link that leads back into a folder being copied; it was not followed");
    case Problem::PermissionsNotKept:
        return FsText::tr("copied, but its permissions could not be kept");
    case Problem::TimesNotKept:
        return FsText::tr("copied, but its times could not be kept");
    case Problem::GroupNotKept:
        return FsText::tr("copied, but its group could not be kept");
    case Problem::AttributesNotKept:
        // Attribute names come from the file system, so they are made visible like paths.
        if (!f.detail.isEmpty())
            return FsText::tr("copied, but these extended attributes could not be kept: %1").arg(visible_text(f.detail));
        return FsText::tr("copied, but its extended attributes could not be kept");
    case Problem::AclNotKept:
        return FsText::tr("copied, but its access control list could not be kept; "
                          "it has only the permissions that the list gave everyone");
    case Problem::MountPoint:
        return FsText::tr("another volume is mounted here; it was left in place");
    case Problem::ChangedDuringMove:
        return FsText::tr("appeared or changed while it was being moved; it was left in place");
    case Problem::Replaced:
        return FsText::tr("was moved or replaced while it was being worked on; it was left alone");
    case Problem::AmbiguousName:
        return FsText::tr("the name is not valid UTF-8 and could be taken for another; rename it first");
    case Problem::ShrankWhileCopied:
        return FsText::tr("became shorter while it was being copied; the copy was not kept");
    }
    // Only Problem::System gets here; for the other problems the error number does not show in the
    // text.
    return system_error_text(f.error);
}

} // namespace

FsResult FsResult::failure(const QString &path, int error)
{
    FsResult result;
    result.add(path, error);
    return result;
}

FsResult FsResult::failure(const QString &path, Problem problem, int error)
{
    FsResult result;
    result.add(path, problem, error);
    return result;
}

bool FsResult::ok() const
{
    // A failure that concerns metadata alone counts too, so a result can have content_whole() true
    // and ok() false.
    return m_failures.isEmpty() && !m_cancelled;
}

bool FsResult::cancelled() const
{
    return m_cancelled;
}

void FsResult::set_cancelled()
{
    m_cancelled = true;
}

void FsResult::add(const QString &path, int error)
{
    m_failures.append({path, error, Problem::System, QString()});
}

void FsResult::add(const QString &path, Problem problem, int error, const QString &detail)
{
    // The values follow the order of Failure's fields, where the error comes before the problem,
    // unlike in the parameters.
    m_failures.append({path, error, problem, detail});
}

void FsResult::add(const FsResult &other)
{
    // Takes over failures and cancellation but not the other's move state, which the caller sets
    // itself, as MoveBatch does after an undo.
    m_failures.append(other.m_failures);
    m_cancelled = m_cancelled || other.m_cancelled;
}

const QList<FsResult::Failure> &FsResult::failures() const
{
    return m_failures;
}

bool FsResult::metadata_only(Problem problem)
{
    // A problem missing from this list counts as lost content. MoveBatch relies on that: it
    // removes a source only after a copy whose content is whole, and otherwise undoes the copy.
    return problem == Problem::PermissionsNotKept || problem == Problem::TimesNotKept
        || problem == Problem::GroupNotKept || problem == Problem::AttributesNotKept || problem == Problem::AclNotKept;
}

bool FsResult::content_whole() const
{
    // Cancellation is not looked at: a copy cancelled without failures gives true here, so callers
    // must also ask cancelled().
    for (const Failure &f : m_failures) {
        if (!metadata_only(f.problem))
            return false;
    }
    return true;
}

FsResult::MoveState FsResult::move_state() const
{
    return m_move_state;
}

void FsResult::set_move_state(MoveState state, const QString &source, const QString &target)
{
    m_move_state = state;
    m_move_source = source;
    m_move_target = target;
}

QString FsResult::message() const
{
    // Stays empty for a result without failures, cancellation or move state, which gives an empty
    // message.
    QStringList lines;
    if (m_cancelled)
        lines.append(FsText::tr("Cancelled."));
    const QString source = visible_text(m_move_source);
    const QString target = visible_text(m_move_target);
    switch (m_move_state) {
    case MoveState::None:
        break;
    case MoveState::Undone:
        // Both paths go into one arg() call, which fills the markers in a single pass; with
        // chained calls, a source path containing "%2" would be filled in again.
        lines.append(FsText::tr("Nothing was moved: %1 is as it was, and what had been copied to %2 was removed again.")
                         .arg(source, target));
        break;
    case MoveState::PartlyUndone:
        lines.append(FsText::tr("Nothing was moved: %1 is as it was, but part of the copy stays at %2.")
                         .arg(source, target));
        break;
    case MoveState::CopyPartlyStays:
        lines.append(FsText::tr("The copy was not finished, and part of it stays at %1.").arg(target));
        break;
    case MoveState::InBothPlaces:
        lines.append(FsText::tr("The item now exists in both places: it was copied whole to %1, "
                                "but %2 could not be removed whole.")
                         .arg(target, source));
        break;
    }
    // With 13 failures, ten get a line and the last line counts the other 3; with exactly ten, no
    // such line follows.
    const qsizetype shown = std::min(m_failures.size(), shown_failures);
    for (qsizetype i = 0; i < shown; ++i)
        lines.append(visible_text(m_failures.at(i).path) + QStringLiteral(": ") + problem_text(m_failures.at(i)));
    if (m_failures.size() > shown)
        lines.append(FsText::tr("… and %n more", nullptr, int(m_failures.size() - shown)));
    return lines.join(QLatin1Char('\n'));
}
