// A second program for the single-instance tests, so that real processes can be started, handed
// files and killed:
//   SingleInstanceHelper primary DIR        becomes primary, prints "primary", then one line
//                                           "received <paths joined by |>" per request
//   SingleInstanceHelper forward DIR PATH…  exits 0 when the paths were forwarded, 3 when it
//                                           became primary instead, 4 when neither worked
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace halvane;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        return 2;
    }
    halvane::SingleInstance instance(arguments.at(2));
    const auto outcome = instance.start(arguments.mid(3));
    if (arguments.at(1) == u"forward") {
        switch (outcome) {
        case halvane::SingleInstance::Outcome::forwarded:
            return 0;
        case halvane::SingleInstance::Outcome::primary:
            return 3;
        case halvane::SingleInstance::Outcome::unavailable:
            return 4;
        }
    }
    if (outcome != halvane::SingleInstance::Outcome::primary) {
        return 5;
    }
    std::puts("primary");
    std::fflush(stdout);
    QObject::connect(&instance, &halvane::SingleInstance::filesReceived, [](const QStringList& paths) {
        std::printf("received %s\n", paths.join(u'|').toUtf8().constData());
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
