// instance_probe NAME [PATH]: takes the single-instance name like the program does. The first process
// prints "first", then one line per request it receives ("front" or "open PATH") and ends after the
// third request or after ten seconds; a later process forwards PATH (or a bring-to-front without one)
// and prints "forwarded", or, when nobody answers, listens in the holder's place, prints "alone" and
// goes on as the first does ("failed" when it cannot listen either).
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include "platform/instance/single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  parvel_instance::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
  if (!instance.Claim()) {
    parvel_instance::Request request;
    if (argc > 2) {
      request.kind = parvel_instance::Request::kOpenPath;
      request.path = QString::fromLocal8Bit(argv[2]);
    }
    if (instance.Forward(request)) {
      std::printf("forwarded\n");
      return 0;
    }
    // As the program does: a holder that does not answer is stood in for.
    if (!instance.Listen()) {
      std::printf("failed\n");
      return 1;
    }
    std::printf("alone\n");
  } else if (!instance.Listen()) {
    std::printf("cannot listen\n");
    return 1;
  } else {
    std::printf("first\n");
  }
  std::fflush(stdout);
  int received = 0;
  QObject::connect(&instance, &parvel_instance::SingleInstance::requestReceived,
                   [&](const parvel_instance::Request& request) {
                     if (request.kind == parvel_instance::Request::kOpenPath)
                       std::printf("open %s\n", request.path.toLocal8Bit().constData());
                     else
                       std::printf("front\n");
                     std::fflush(stdout);
                     if (++received == 3) app.quit();
                   });
  QTimer::singleShot(10000, &app, &QCoreApplication::quit);
  return app.exec();
}
