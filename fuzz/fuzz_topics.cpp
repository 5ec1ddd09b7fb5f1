// The topic text files of the five topic readers: any bytes give one text per topic (with a
// message when the count is off), never a crash.

#include "fuzz/fuzzsupport.h"
#include "study/topictables.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::enterProgramFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::writeInput(QStringLiteral("doc/topics.txt"), data, size);
    for (TopicPage page : {TopicPage::LearnersExam, TopicPage::DefensiveDriving,
                           TopicPage::CardinalRules, TopicPage::DriverResponsibilities,
                           TopicPage::DrivingRules}) {
        TopicTable table = topicTable(page);
        table.textFile = QStringLiteral("doc\\TOPICS.txt");
        QString problem;
        const QStringList texts = readTopicTexts(table, &problem);
        if (texts.size() != table.names.size())
            std::abort();
    }
    return 0;
}
