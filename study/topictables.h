#pragma once

#include <QString>
#include <QStringList>

// The five topic readers.
enum class TopicPage { LearnersExam, DefensiveDriving, CardinalRules, DriverResponsibilities,
                       DrivingRules };

// One topic reader's topics: the names in list order (exactly as the learner sees them, trailing
// spaces included), the picture entry of each topic on the pages whose picture follows the topic
// (empty otherwise) and the content file with one text per topic.
struct TopicTable
{
    QString textFile;
    QStringList names;
    QStringList pictures;
};

const TopicTable &topicTable(TopicPage page);

// The texts of a topic reader, one per topic, from its content file read by the text-list rules.
// A missing file or one with another count of texts gives empty texts for the topics without
// one and a message for the learner in *problem (left empty when all is well). Throws FileError
// when the file exists but cannot be read.
QStringList readTopicTexts(const TopicTable &table, QString *problem);
