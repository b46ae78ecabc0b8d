#pragma once

#include <QString>

// Bringing the page cache to the same state before each run of a disk-bound
// benchmark: written data flushed, caches dropped where the system lets us,
// then the source read back in, so that every kind starts from a hot source
// and a cold target.
namespace PageCache {

// Flushes dirty data and drops the clean caches; false when dropping is not
// permitted (not root), after the flush.
bool flush_and_drop();

// Reads every regular file below path (links not followed) to its end.
bool read_tree(const QString &path);

} // namespace PageCache
