#include "testing/fifo_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace parvel_test {

std::string MakeFifo(const std::string& path) {
  ::unlink(path.c_str());
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path);
  return path;
}

bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& work) {
  std::future<void> done = std::async(std::launch::async, work);
  // Refusing takes a few system calls; only a reader that waits for a writer gets near this grace.
  if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
    done.get();
    return true;
  }
  // Opening both ends never blocks; closing again leaves the reader at the end of an empty stream.
  // Each later open that waits is released the same way.
  do {
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  } while (done.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready);
  done.get();
  return false;
}

}  // namespace parvel_test
