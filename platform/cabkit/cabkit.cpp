#include "platform/cabkit/cabkit.h"

#include <mspack.h>

#include <string>

#include "platform/winbase/latin1.h"

namespace cabkit {

class Context {
 public:
  mscab_decompressor* decompressor = nullptr;
  std::string error;
};

namespace {

void DestroyContext(Context* context) {
  if (context && context->decompressor) mspack_destroy_cab_decompressor(context->decompressor);
  delete context;
}

const char* ErrorText(int code) {
  switch (code) {
    case MSPACK_ERR_OPEN: return "the cabinet cannot be opened";
    case MSPACK_ERR_READ: return "the cabinet cannot be read";
    case MSPACK_ERR_WRITE: return "a file cannot be written";
    case MSPACK_ERR_SEEK: return "the cabinet cannot be read (seek)";
    case MSPACK_ERR_NOMEMORY: return "out of memory";
    case MSPACK_ERR_SIGNATURE: return "not a cabinet";
    case MSPACK_ERR_DATAFORMAT: return "the cabinet is damaged";
    case MSPACK_ERR_CHECKSUM: return "a data block fails its checksum";
    case MSPACK_ERR_CRUNCH: return "the compressed data cannot be decoded";
    case MSPACK_ERR_DECRUNCH: return "the compressed data is damaged";
    default: return "the cabinet cannot be processed";
  }
}

// Cabinet names are ISO-8859-1 unless the UTF-8 attribute is set; "\" separates folders.
CabMember Describe(const mscabd_file& file) {
  CabMember member;
  const std::string raw = file.filename ? file.filename : "";
  if (file.attribs & MSCAB_ATTRIB_UTF_NAME) {
    member.name = raw;
  } else {
    member.name = Latin1ToUtf8(raw);
  }
  for (char& c : member.name)
    if (c == '\\') c = '/';
  member.size = file.length;
  member.dosDate = static_cast<std::uint16_t>(((file.date_y - 1980) << 9) | (file.date_m << 5) | file.date_d);
  member.dosTime = static_cast<std::uint16_t>((file.time_h << 11) | (file.time_m << 5) | (file.time_s / 2));
  member.attributes = static_cast<std::uint16_t>(file.attribs & 0x7F);
  return member;
}

struct Cabinet {
  mscab_decompressor* decompressor;
  mscabd_cabinet* cabinet;
  ~Cabinet() {
    if (cabinet) decompressor->close(decompressor, cabinet);
  }
};

}  // namespace

ContextPtr Create() {
  ContextPtr context(new Context, DestroyContext);
  context->decompressor = mspack_create_cab_decompressor(nullptr);
  if (!context->decompressor) return ContextPtr(nullptr, DestroyContext);
  return context;
}

bool IsCabinet(Context& context, const std::string& path, CabInfo* info) {
  mscab_decompressor* cabd = context.decompressor;
  Cabinet cab{cabd, cabd->open(cabd, const_cast<char*>(path.c_str()))};
  if (!cab.cabinet) {
    context.error = ErrorText(cabd->last_error(cabd));
    return false;
  }
  if (info) {
    info->fileCount = 0;
    for (const mscabd_file* file = cab.cabinet->files; file; file = file->next) ++info->fileCount;
    info->cabinetSize = cab.cabinet->length;
  }
  return true;
}

bool Copy(Context& context, const std::string& path, NotifyFn notify, void* user) {
  mscab_decompressor* cabd = context.decompressor;
  Cabinet cab{cabd, cabd->open(cabd, const_cast<char*>(path.c_str()))};
  if (!cab.cabinet) {
    context.error = ErrorText(cabd->last_error(cabd));
    return false;
  }
  bool allWritten = true;
  for (mscabd_file* file = cab.cabinet->files; file; file = file->next) {
    const CabMember member = Describe(*file);
    const CopyAnswer answer = notify(Notification::CopyFile, member, -1, true, user);
    if (answer.kind == CopyAnswer::Abort) {
      context.error = "the copy was stopped";
      return false;
    }
    if (answer.kind == CopyAnswer::Skip) continue;
    // The library writes through its own file layer; the descriptor is reached by its /proc name.
    const std::string target = "/proc/self/fd/" + std::to_string(answer.descriptor);
    const int status = cabd->extract(cabd, file, const_cast<char*>(target.c_str()));
    if (status != MSPACK_ERR_OK) {
      context.error = member.name + ": " + ErrorText(status);
      allWritten = false;
    }
    notify(Notification::CloseFile, member, answer.descriptor, status == MSPACK_ERR_OK, user);
  }
  return allWritten;
}

std::string LastError(const Context& context) { return context.error; }

}  // namespace cabkit
