// The libcurl entry points the connection classes call, bound to the library on the first call instead
// of by the dynamic loader: libcurl and the thirty libraries it pulls in (TLS, Kerberos, LDAP, SSH...)
// would otherwise be loaded and relocated at every program start, before the first window, though
// most runs transfer nothing. Each definition forwards to the symbol of the same name in the library.
// Should the library be missing, every request fails with CURLE_FAILED_INIT and says why.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "platform/winbase/library_on_first_use.h"

namespace {

constexpr char kCurlLibrary[] = "libcurl.so.4";
using Curl = LibraryOnFirstUse<kCurlLibrary>;

// The symbol, looked up once per entry point.
#define PARVEL_CURL_ENTRY(name) static auto* const real = Curl::Bound<decltype(name)>(#name)

// An option's argument has the type its number's range says (CURLOPTTYPE_*): read and passed on as
// that type. An information query's argument is always a pointer.
CURLcode ForwardOption(CURLcode (*real)(CURL*, CURLoption, ...), CURL* handle, CURLoption option,
                       std::va_list arguments) {
  if (!real || !handle) return CURLE_FAILED_INIT;
  switch (option / 10000 * 10000) {
    case CURLOPTTYPE_LONG:
      return real(handle, option, va_arg(arguments, long));
    case CURLOPTTYPE_FUNCTIONPOINT:
      return real(handle, option, va_arg(arguments, void (*)()));
    case CURLOPTTYPE_OFF_T:
      return real(handle, option, va_arg(arguments, curl_off_t));
    default:  // object pointers, strings, lists and blobs
      return real(handle, option, va_arg(arguments, void*));
  }
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  PARVEL_CURL_ENTRY(curl_global_init);
  return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
  PARVEL_CURL_ENTRY(curl_easy_init);
  return real ? real() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
  PARVEL_CURL_ENTRY(curl_easy_cleanup);
  if (real && handle) real(handle);
}

void curl_easy_reset(CURL* handle) {
  PARVEL_CURL_ENTRY(curl_easy_reset);
  if (real && handle) real(handle);
}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  static auto* const real = Curl::Bound<CURLcode(CURL*, CURLoption, ...)>("curl_easy_setopt");
  std::va_list arguments;
  va_start(arguments, option);
  const CURLcode code = ForwardOption(real, handle, option, arguments);
  va_end(arguments);
  return code;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  static auto* const real = Curl::Bound<CURLcode(CURL*, CURLINFO, ...)>("curl_easy_getinfo");
  if (!real || !handle) return CURLE_FAILED_INIT;
  std::va_list arguments;
  va_start(arguments, info);
  const CURLcode code = real(handle, info, va_arg(arguments, void*));
  va_end(arguments);
  return code;
}

CURLcode curl_easy_perform(CURL* handle) {
  PARVEL_CURL_ENTRY(curl_easy_perform);
  return real && handle ? real(handle) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
  PARVEL_CURL_ENTRY(curl_easy_strerror);
  return real ? real(code) : "the transfer library libcurl.so.4 could not be loaded";
}

char* curl_easy_escape(CURL* handle, const char* text, int length) {
  PARVEL_CURL_ENTRY(curl_easy_escape);
  return real && handle ? real(handle, text, length) : nullptr;
}

void curl_free(void* pointer) {
  PARVEL_CURL_ENTRY(curl_free);
  if (real) real(pointer);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  PARVEL_CURL_ENTRY(curl_slist_append);
  return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  PARVEL_CURL_ENTRY(curl_slist_free_all);
  if (real) real(list);
}

}  // extern "C"
