// The stamp of an index: a small file beside it (NAME.ixs for NAME.idx)
// that records which dictionary file the index was built from and which
// index file that build made. An index is current only while both are
// still those files, as they were: same inode, size, modification and
// change time. File times alone cannot tell: a dictionary replaced within
// the four seconds of a time-stamp key, an older copy put in place, a
// clock stepped back, or a dictionary dated in the future would each be
// taken for another. The change time moves at every write, whoever makes
// it, and cannot be set back by a program.
//
// Layout: "MIRKAIXS", the layout number (4 bytes, big-endian, 1), four
// zero bytes, then the dictionary's and the index's inode, size, mtime s,
// mtime ns, ctime s, ctime ns, 8 bytes each, big-endian.
#pragma once
#include <cstddef>
#include <string>

#include "platform/files/files.h"

namespace addin::dict {

// A file's inode, size, modification and change times (seconds, then
// nanoseconds), 8 bytes each, big-endian: what the stamp and the companion
// record of the files they describe.
constexpr size_t kFileFieldsSize = 6 * 8;
void put_file_fields(unsigned char* p, const platform::files::Status& st);

// The stamp's name for an index name: ".idx" replaced by ".ixs".
std::string stamp_path(const char* index_name);

// Records that the index index_name, now idx, was built from the
// dictionary d. False when it cannot be written: the index then counts as
// outdated at the next start.
bool write_stamp(const char* index_name, const platform::files::Status& d, const platform::files::Status& idx);

// True when index_name's stamp records the dictionary d and the index idx
// exactly as they are.
bool stamp_matches(const char* index_name, const platform::files::Status& d, const platform::files::Status& idx);

}  // namespace addin::dict
