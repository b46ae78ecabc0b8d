#include "fs/metadatacalls.h"

#include <fcntl.h>
#include <sys/stat.h>

MetadataCalls system_metadata_calls()
{
    return {::fchmod, ::futimens, ::fchmodat, ::utimensat};
}

MetadataCalls &metadata_calls()
{
    static MetadataCalls calls = system_metadata_calls();
    return calls;
}
