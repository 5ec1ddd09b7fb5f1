/*
 * Holds the topic lists of the five readers as constant arrays and pairs them with the texts read
 * from disk. topicTable turns the arrays into Qt string lists once, on its first call, and hands
 * out references to them. readTopicTexts then loads a table's content file and brings the result
 * to the length of the name list. Nothing but position links a name, its picture and its text, so
 * the order of rows here and of texts in the content file has to change together.
 */
#include "study/topictables.h"

#include "platform/paths.h"
#include "platform/textlist.h"

namespace {

struct Topic
{
    // UTF-8, because some names hold a curly apostrophe; makeTable decodes them with fromUtf8 for
    // that reason.
    const char *name;
    const char *picture; // topic picture entry, on the pages whose picture follows the topic
};

// 14 topics without pictures, so the finished table has an empty picture list. Row 0 belongs to
// the first text in the content file and row 13 to the last; a topic inserted in the middle
// without its text would shift the texts of the rows after it by one.
const Topic kLearnersExam[] = {
    {"Introduction to the Learner’s Licence", nullptr},
    {"How the Driver’s Licence Is Structured", nullptr},
    {"License Codes & Exam Objectives", nullptr},
    {"How to Schedule Your Exam", nullptr},
    {"Learner's Licence Restrictions", nullptr},
    {"Minimum Requirements for the Exam", nullptr},
    {"About the Exam", nullptr},
    {"Exam Structure and Scoring", nullptr},
    {"Exam Format", nullptr},
    {"What the Learner’s Licence Permits", nullptr},
    {"Learner’s Licence Validity: 24 Months", nullptr},
    {"Unauthorised Use of Vehicle", nullptr},
    {"The Driver’s Licence", nullptr},
    {"Driver Licence Codes", nullptr},
};

const Topic kDefensiveDriving[] = {
    {"Introduction to Defensive Driving", nullptr},
    {"Defensive Driving Action Plan", nullptr},
    {"Single Hazard Course of Action", nullptr},
    {"Multiple Hazards Course of Action", nullptr},
    {"Defensive Driving Manoeuvres", nullptr},
    {"Observe", nullptr},
    {"Check blind spots", nullptr},
    {"Signal", nullptr},
    {"Mirrors", nullptr},
    {"Brake", nullptr},
    {"Clutch & Gear", nullptr},
    {"Steer", nullptr},
    {"Accelerate", nullptr},
};

// A picture may serve several rows, and its number does not follow the row: cardrule8 stands
// before cardrule7, and cardrule4 serves row 3 and again the last five rows. Every row names a
// picture, which keeps the picture list as long as the name list.
const Topic kCardinalRules[] = {
    {"Why do we have rules of the road?", "cardrule1"},
    {"What is a road?", "cardrule2"},
    {"Introduction to the Most Important Rules", "cardrule3"},
    {"Seat Belts ", "cardrule4"},
    {"Introduction to Driving to the Left", "cardrule5"},
    {"Keeping Left on a Laned, Divided Road", "cardrule5"},
    {"Keeping Left on an Unlaned Road", "cardrule5"},
    {"Keeping Left on a Curve", "cardrule5"},
    {"Driving tip for keeping left ", "cardrule5"},
    {"Rules When Traffic Officers Are Directing Traffic", "cardrule6"},
    {"Speeding Kills and is Unnecessary", "cardrule8"},
    {"Speed Limit Signs", "cardrule7"},
    {"You must drive slower than the limit if:", "cardrule7"},
    {"General Speed Limits", "cardrule7"},
    {"Safe speed guidelines", "cardrule7"},
    {"If You Are Driving Slower Than the Speed Limit", "cardrule7"},
    {"Penalties for Speeding", "cardrule8"},
    {"Introduction to Safe Following Distance", "cardrule9"},
    {"The 2-Second Rule ", "cardrule9"},
    {"The 3-Second Rule ", "cardrule9"},
    {"When Longer Following Distances are Required ", "cardrule9"},
    {"Driving in Convoys", "cardrule10"},
    {"Introduction to Seat Belts ", "cardrule4"},
    {"Seat Belt Regulation ", "cardrule4"},
    {"Responsibility", "cardrule4"},
    {"How to Wear a Seat Belt ", "cardrule4"},
    {"Seat Belt Maintenance ", "cardrule4"},
};

// Here too all 31 rows name a picture. Repeating an entry, as res2 does for three neighbouring
// rows, keeps each picture at the index of its topic; leaving out a repeat would move the later
// pictures up.
const Topic kDriverResponsibilities[] = {
    {"Introduction to Driver Responsibilities", "res5"},
    {"Common Driver Distractions", "res2"},
    {"Obstructing vehicle control", "res2"},
    {"Distractions", "res2"},
    {"Safety", "res5"},
    {"Animals", "res3"},
    {"Pollution and damage to the road", "res4"},
    {"Stationery Vehicles", "res1"},
    {"Moving Vehicles", "res5"},
    {"Obstructing Traffic or Emergency Vehicles", "res6"},
    {"Motorcycles, Motor-Tricycles and Quadbikes ", "res7"},
    {"Why You Shouldn’t Drink and Drive", "res8"},
    {"The Law on Drink Driving", "res8"},
    {"The Maximum Level of Alcohol Permissible", "res8"},
    {"Communication Devices", "res9"},
    {"Regulations on Communication Devices", "res9"},
    {"Introduction to Driver Fatigue", "res10"},
    {"Recognise the Warning Signs", "res10"},
    {"If You Start Feeling Sleepy", "res10"},
    {"Tips to Avoid Driver Fatigue", "res10"},
    {"Pedestrian Crossings", "res12"},
    {"Pedestrian Crossing Signs", "res12"},
    {"Driver Responsibilities to Pedestrians", "res12"},
    {"Pedestrian's Responsibilities", "res12"},
    {"Accidents", "res13"},
    {"Crash Warning Signs", "res11"},
    {"Emergency Triangles", "res14"},
    {"Reporting an Accident", "res13"},
    {"Tips for Dealing with Accidents", "res13"},
    {"Basic First Aid", "res15"},
    {"Accidents Involving Dangerous Goods", "res16"},
};

// The last two names differ only in a trailing space, so a trimmed name does not identify a row;
// the index does. Other near-twins, marked (Motorcycle) or (MC), are separate topics with a text
// of their own.
const Topic kDrivingRules[] = {
    {"Road Shoulders", nullptr},
    {"Crossing or Entering a Lane", nullptr},
    {"Changing Lanes at an Intersection", nullptr},
    {"Overtaking Lanes", nullptr},
    {"Special Vehicle Lanes", nullptr},
    {"Merging", nullptr},
    {"Merge Like a Zip", nullptr},
    {"Leaving a Merge Lane after Turning Right at an Intersection", nullptr},
    {"Using On-Ramps When Entering a Freeway", nullptr},
    {"Using Off-Ramps When Leaving a Freeway", nullptr},
    {"Give Way Sign", nullptr},
    {"Stop Sign", nullptr},
    {"Overview of Traffic Circles", nullptr},
    {"Entering a Traffic Circle", nullptr},
    {"Signalling at Traffic Circles", nullptr},
    {"Important Tips at Traffic Circles", nullptr},
    {"The Dangers of Overtaking", nullptr},
    {"Overtaking on the Right", nullptr},
    {"Overtaking on the Left", nullptr},
    {"Overtaking Cyclists, Horses and Pedestrians", nullptr},
    {"Parked vehicles", nullptr},
    {"No-Overtaking Road Markings and Signs", nullptr},
    {"No-Overtaking Places", nullptr},
    {"When You May Overtake at a No-Overtaking Line", nullptr},
    {"Being Overtaken", nullptr},
    {"Freeways", nullptr},
    {"Freeway Signs & Signals", nullptr},
    {"Vehicles Not Allowed on Freeways", nullptr},
    {"Pedestrians and Animals", nullptr},
    {"Exempted Vehicles and People", nullptr},
    {"Safe Driving on Freeways", nullptr},
    {"Stopping on Freeways", nullptr},
    {"Turning & Intersections", nullptr},
    {"Mandatory Lane Direction Arrows", nullptr},
    {"General Rules of Turning", nullptr},
    {"Turning Procedure", nullptr},
    {"Making a Left Turn", nullptr},
    {"Making a Right Turn", nullptr},
    {"Making a Right Turn From a Right-Turn Bay", nullptr},
    {"Two Vehicles Turning into the Same Road at a Laned Intersection", nullptr},
    {"Turning from a Driveway", nullptr},
    {"Making a U-turn", nullptr},
    {"Making a Turn over a No-Overtaking Line", nullptr},
    {"When to Use Headlights ", nullptr},
    {"When to Use Headlights (Motorcycle) ", nullptr},
    {"Dipping Your Headlights", nullptr},
    {"Parking Lights", nullptr},
    {"Flashing Emergency Lights", nullptr},
    {"Introduction to Giving Signals", nullptr},
    {"When to Give Signals", nullptr},
    {"Using your Light Indicators", nullptr},
    {"Using Your Stop Lights ", nullptr},
    {"Stopping and Parking", nullptr},
    {"Parking", nullptr},
    {"Parking Signs and Road Markings", nullptr},
    {"How to Park Safely", nullptr},
    {"Parking in Hills", nullptr},
    {"No-Parking Places and Distances", nullptr},
    {"Parking at Night", nullptr},
    {"Abandoned Vehicles", nullptr},
    {"Introduction to Stopping", nullptr},
    {"No-Stopping Places and Distances", nullptr},
    {"Tyres ", nullptr},
    {"Tyres Motorcycle", nullptr},
    {"Towing with a Motor Cycle", nullptr},
    {"Towing ", nullptr},
    {"Towing Guidelines ", nullptr},
    {"Towing Safety ", nullptr},
    {"Introduction to Carrying Loads ", nullptr},
    {"Introduction to Carrying Loads (MC)", nullptr},
    {"Maximum Projection Limits: Length ", nullptr},
    {"Maximum Projection Limits: Height ", nullptr},
    {"Maximum Projection Limits: Width ", nullptr},
    {"Maximum Projection Limits: Length (MC)", nullptr},
    {"Maximum Projection Limits: Width (MC)", nullptr},
    {"Safety Markings", nullptr},
    {"Carrying Passengers ", nullptr},
    {"Carrying Passengers", nullptr},
};

// The array is taken by reference so that N comes from its declaration; a row added to an array
// needs no count changed elsewhere.
template <size_t N>
TopicTable makeTable(const char *textFile, const Topic (&topics)[N])
{
    TopicTable table;
    table.textFile = QString::fromUtf8(textFile);
    for (const Topic &t : topics) {
        // A row without a picture adds nothing to pictures, so its indexes match the names only
        // when all rows have one. With the picture missing in row 1 alone, pictures[1] would
        // belong to row 2.
        table.names.append(QString::fromUtf8(t.name));
        if (t.picture)
            table.pictures.append(QString::fromUtf8(t.picture));
    }
    return table;
}

} // namespace

const TopicTable &topicTable(TopicPage page)
{
    // Indexed by the enumerator's value, so the rows must stay in the order of TopicPage:
    // CardinalRules is 2 and takes the third row, the one for Cardinal.txt. Being static, the
    // tables are built once and the returned reference stays valid until the program ends.
    static const TopicTable tables[] = {
        makeTable("doc\\VuzuriraT.txt", kLearnersExam),
        makeTable("doc\\Driving.txt", kDefensiveDriving),
        makeTable("doc\\Cardinal.txt", kCardinalRules),
        makeTable("doc\\Responsibilities.txt", kDriverResponsibilities),
        makeTable("doc\\Driverules.txt", kDrivingRules),
    };
    return tables[int(page)];
}

// Unless it throws, returns exactly one entry per name, whatever the file holds, so callers can
// index the result by list row. The problem pointer must not be null, since it is written on every
// call.
QStringList readTopicTexts(const TopicTable &table, QString *problem)
{
    // Cleared first, so a message from an earlier call cannot be taken for this one, even when
    // loading throws.
    problem->clear();
    const int topics = int(table.names.size());
    if (!fileExists(table.textFile)) {
        *problem = QStringLiteral("The topic texts file \"%1\" is missing. The topics of this "
                                  "page show no text.")
                       .arg(nativePath(table.textFile));
        return QStringList(topics, QString());
    }
    TextList list;
    list.loadFromFile(table.textFile);
    QStringList texts = list.lines();
    // The message is put together before the resize, while texts still has the file's own count.
    // For 14 topics, a file of 12 texts is reported as 12 for 14 and gets two empty entries at the
    // end; one of 16 loses its last two.
    if (texts.size() != topics) {
        *problem = QStringLiteral("The topic texts file \"%1\" holds %2 texts for %3 topics. %4")
                       .arg(nativePath(table.textFile))
                       .arg(texts.size())
                       .arg(topics)
                       .arg(texts.size() < topics
                                ? QStringLiteral("Topics without a text show none.")
                                : QStringLiteral("The extra texts are not shown."));
        texts.resize(topics);
    }
    return texts;
}
