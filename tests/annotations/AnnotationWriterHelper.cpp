// A second program for the persistence tests, so that a real writer can be killed at any moment:
//   AnnotationWriterHelper DIR
// reads the generation both annotation files in DIR hold (0 when there is none), prints "ready",
// then writes ever newer generations of the custom lines and the lists, one file after the other,
// printing "saved <generation>" after each pair, until it is killed. Generation g holds
// annotationWriterLineCount lines and as many lists, each named after g (see AnnotationWriterGenerations.h).
#include "AnnotationWriterGenerations.h"

#include "annotations/AnnotationFileStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

using namespace halvane;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        return 2;
    }
    AnnotationFileStore store(arguments.at(1));
    const std::optional<int> lines = customLinesGeneration(store);
    const std::optional<int> lists = annotationListsGeneration(store);
    if (!lines || !lists) {
        return 3; // a file the test must see as damaged: never overwrite it
    }
    std::puts("ready");
    std::fflush(stdout);
    for (int generation = std::max(*lines, *lists) + 1;; ++generation) {
        if (!store.saveCustomLineRecords(customLineRecordsOfGeneration(generation)).isDone ||
            !store.saveAnnotationLists(annotationListsOfGeneration(generation)).isDone) {
            return 4;
        }
        std::printf("saved %d\n", generation);
        std::fflush(stdout);
    }
}
