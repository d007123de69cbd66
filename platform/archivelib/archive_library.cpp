// The libarchive entry points the tar and RAR readers call, bound to the library on the first call
// instead of by the dynamic loader: libarchive pulls in libxml2, ICU, nettle and four codecs, which would
// otherwise be loaded and relocated by every program and engine start (1.6 MiB of a help file's 6.4 MiB
// read), though most runs read no tar or RAR. Each definition forwards to the symbol of the same name
// in the library. Should the library be missing, no reader or writer is made and every call fails.
#include "platform/archivelib/archive_library.h"

#include <archive.h>
#include <archive_entry.h>
#include <cstdarg>
#include <cstdio>

#include "platform/winbase/library_on_first_use.h"

namespace {

// The run-time name with its ABI number, not the bare libarchive.so that development packages
// install, so a library with another ABI number is not bound in its place. It is a named array
// with static storage because a string literal cannot itself be a template argument.
constexpr char kArchiveLibrary[] = "libarchive.so.13";
using Libarchive = LibraryOnFirstUse<kArchiveLibrary>;

}  // namespace

// Only asks for the library's handle and looks up none of the symbols below: each forwarder does
// that for itself on its own first call. So true says that the library was loaded, not that every
// function named here was found in it.
bool BindArchiveLibrary() { return Libarchive::Handle() != nullptr; }

// A forwarder: the symbol looked up once, and `failed` returned without it.
#define PARVEL_ARCHIVE_ENTRY(Return, name, failed, parameters, arguments) \
  Return name parameters {                                                \
    static auto* const real = Libarchive::Bound<decltype(name)>(#name);   \
    return real ? real arguments : failed;                                \
  }

extern "C" {

using Archive = struct archive;
using Entry = struct archive_entry;

// decltype(name) takes each function's type from archive.h, so a definition that departs from the
// header fails to compile. The static pointer is set once, on the first call, and kept even when
// null: a failed lookup is not tried again in that process. The value returned without the symbol
// must read as failure to the caller. ARCHIVE_FATAL is negative, so archive_read_data and
// archive_write_data cannot pass it off as a byte count, while 0 from archive_read_data would look
// like the end of the entry.
PARVEL_ARCHIVE_ENTRY(Archive*, archive_read_new, nullptr, (void), ())
PARVEL_ARCHIVE_ENTRY(int, archive_read_free, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_read_support_format_tar, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_read_support_format_gnutar, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_read_support_format_rar, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_read_support_format_rar5, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_read_support_format_zip_seekable, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_read_set_callback_data, ARCHIVE_FATAL, (Archive * a, void* data), (a, data))
PARVEL_ARCHIVE_ENTRY(int, archive_read_set_read_callback, ARCHIVE_FATAL, (Archive * a, archive_read_callback* read),
                     (a, read))
PARVEL_ARCHIVE_ENTRY(int, archive_read_set_skip_callback, ARCHIVE_FATAL, (Archive * a, archive_skip_callback* skip),
                     (a, skip))
PARVEL_ARCHIVE_ENTRY(int, archive_read_open1, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_read_open_filenames, ARCHIVE_FATAL,
                     (Archive * a, const char** names, size_t blockSize), (a, names, blockSize))
PARVEL_ARCHIVE_ENTRY(int, archive_read_next_header, ARCHIVE_FATAL, (Archive * a, Entry** entry), (a, entry))
PARVEL_ARCHIVE_ENTRY(la_int64_t, archive_read_header_position, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(la_ssize_t, archive_read_data, ARCHIVE_FATAL, (Archive * a, void* buffer, size_t size),
                     (a, buffer, size))
PARVEL_ARCHIVE_ENTRY(int, archive_read_data_block, ARCHIVE_FATAL,
                     (Archive * a, const void** buffer, size_t* size, la_int64_t* offset), (a, buffer, size, offset))
PARVEL_ARCHIVE_ENTRY(int, archive_read_data_skip, ARCHIVE_FATAL, (Archive * a), (a))

PARVEL_ARCHIVE_ENTRY(Archive*, archive_write_new, nullptr, (void), ())
PARVEL_ARCHIVE_ENTRY(int, archive_write_free, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_write_set_format_gnutar, ARCHIVE_FATAL, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_write_set_bytes_in_last_block, ARCHIVE_FATAL, (Archive * a, int bytes), (a, bytes))
PARVEL_ARCHIVE_ENTRY(int, archive_write_set_skip_file, ARCHIVE_FATAL,
                     (Archive * a, la_int64_t device, la_int64_t inode), (a, device, inode))
PARVEL_ARCHIVE_ENTRY(int, archive_write_open, ARCHIVE_FATAL,
                     (Archive * a, void* data, archive_open_callback* open, archive_write_callback* write,
                      archive_close_callback* close),
                     (a, data, open, write, close))
PARVEL_ARCHIVE_ENTRY(int, archive_write_header, ARCHIVE_FATAL, (Archive * a, Entry* entry), (a, entry))
PARVEL_ARCHIVE_ENTRY(la_ssize_t, archive_write_data, ARCHIVE_FATAL, (Archive * a, const void* data, size_t size),
                     (a, data, size))
PARVEL_ARCHIVE_ENTRY(int, archive_write_close, ARCHIVE_FATAL, (Archive * a), (a))

PARVEL_ARCHIVE_ENTRY(int, archive_errno, 0, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(int, archive_format, 0, (Archive * a), (a))
PARVEL_ARCHIVE_ENTRY(la_int64_t, archive_filter_bytes, -1, (Archive * a, int filter), (a, filter))

// Variadic: the text is made here and passed on whole.
void archive_set_error(Archive* a, int error, const char* format, ...) {
  // Written out by hand because C++ cannot hand a `...` on to another variadic call, which the
  // macro's argument list would need. The pointer is looked up once and kept, as in the
  // forwarders.
  static auto* const real = Libarchive::Bound<decltype(archive_set_error)>("archive_set_error");
  // Without the library archive_read_new and archive_write_new give null, so there is no archive
  // to hold a message.
  if (!real) return;
  // vsnprintf cuts a longer message to fit: at most 511 bytes of text are kept, with the NUL in
  // the last place.
  char text[512];
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // The finished text goes in as an argument, not as the format. With the format "cannot read %s"
  // and the name "50%s.tar" the text still holds a "%s", which the library would otherwise take
  // for a conversion with no argument behind it.
  real(a, error, "%s", text);
}

// The void functions give void() as their failure value, so that both arms of the macro's
// conditional have type void and the return compiles. The getters' 0 and null look like ordinary
// answers, so a missing library shows in archive_entry_new's null, not in them.
// archive_entry_sparse_next gives ARCHIVE_WARN, which libarchive itself uses when no sparse block
// is left, so a loop that runs on ARCHIVE_OK ends at once; offset and length are then left
// untouched.
PARVEL_ARCHIVE_ENTRY(Entry*, archive_entry_new, nullptr, (void), ())
PARVEL_ARCHIVE_ENTRY(void, archive_entry_free, void(), (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(const char*, archive_entry_pathname, nullptr, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(const char*, archive_entry_pathname_utf8, nullptr, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(const char*, archive_entry_symlink, nullptr, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(const char*, archive_entry_symlink_utf8, nullptr, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(const char*, archive_entry_hardlink, nullptr, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(const char*, archive_entry_hardlink_utf8, nullptr, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(__LA_MODE_T, archive_entry_filetype, 0, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(__LA_MODE_T, archive_entry_perm, 0, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(time_t, archive_entry_mtime, 0, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(la_int64_t, archive_entry_size, 0, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(int, archive_entry_size_is_set, 0, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(int, archive_entry_sparse_count, 0, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(int, archive_entry_sparse_reset, 0, (Entry * e), (e))
PARVEL_ARCHIVE_ENTRY(int, archive_entry_sparse_next, ARCHIVE_WARN, (Entry * e, la_int64_t* offset, la_int64_t* length),
                     (e, offset, length))
PARVEL_ARCHIVE_ENTRY(void, archive_entry_copy_pathname, void(), (Entry * e, const char* name), (e, name))
PARVEL_ARCHIVE_ENTRY(void, archive_entry_copy_symlink, void(), (Entry * e, const char* target), (e, target))
PARVEL_ARCHIVE_ENTRY(void, archive_entry_copy_stat, void(), (Entry * e, const struct stat* info), (e, info))
PARVEL_ARCHIVE_ENTRY(void, archive_entry_set_size, void(), (Entry * e, la_int64_t size), (e, size))
PARVEL_ARCHIVE_ENTRY(void, archive_entry_set_uname, void(), (Entry * e, const char* name), (e, name))
PARVEL_ARCHIVE_ENTRY(void, archive_entry_set_gname, void(), (Entry * e, const char* name), (e, name))

}  // extern "C"
