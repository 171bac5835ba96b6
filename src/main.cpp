/*
 * Prints on stderr that no command exists and exits with status 2.
 */
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream(stderr) << "halvane: no command yet\n";
    return 2;
}
