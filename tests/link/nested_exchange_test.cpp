// A callback running inside a waiting exchange starts another one: it is
// refused at once with its one report, and the waiting exchange still
// completes with its frame intact, or still times out on a silent peer.
#include "memory_link.h"

#include "link/link_messages.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace com232;
using namespace linktest;

namespace {

struct Nested {
    const char* entry;
    std::function<int(Com232&)> call;
};

const Nested kEntries[] = {
    {"Exchange",
     [](Com232& link) { return link.Exchange(link.BuildRequest(Order::Connect, 0, 0)); }},
    {"ReceiveHeader", [](Com232& link) { return link.ReceiveHeader(); }},
    {"ReceiveData", [](Com232& link) { return link.ReceiveData(); }},
};

} // namespace

TEST(NestedExchange, IsRefusedAndTheWaitingOneCompletesOrTimesOut) {
    const QByteArray reply = MeasurementReply();
    for (const bool peerAnswers : {true, false}) {
        for (const auto& nested : kEntries) {
            SCOPED_TRACE(std::string(nested.entry) +
                         (peerAnswers ? ", reply follows" : ", silent peer"));
            MemoryLink memory(peerAnswers ? 60s : 50ms);
            auto& line = *memory.line;
            int innerResult = 0;
            QStringList reportsAtRefusal;
            QObject::connect(
                &line, &MemoryTransport::written, &line,
                [&] {
                    // The header and one data byte: the exchange waits for the rest.
                    line.push(reply.left(9));
                    QTimer::singleShot(0, &line, [&] {
                        innerResult = nested.call(memory.link);
                        reportsAtRefusal = memory.reports;
                        if (peerAnswers)
                            line.push(reply.mid(9));
                    });
                },
                Qt::SingleShotConnection);

            const int outerResult = memory.Measure();

            const QString refused = QString::fromLatin1(Text::SecondExchangeRefused);
            EXPECT_EQ(innerResult, -1);
            EXPECT_EQ(reportsAtRefusal, QStringList{refused});
            EXPECT_EQ(line.requests.size(), 1) << "the refused exchange sends nothing";
            if (peerAnswers) {
                EXPECT_EQ(outerResult, 1);
                EXPECT_EQ(memory.reports, QStringList{refused});
                EXPECT_EQ(memory.Received(), reply) << "the waiting exchange's frame is intact";
                EXPECT_EQ(memory.link.ReceivedCount, reply.size());
            } else {
                EXPECT_EQ(outerResult, -1);
                EXPECT_EQ(memory.reports,
                          (QStringList{refused, QString::fromLatin1(Text::Timeout)}));
            }
            // The refusal is a fault: a running GO loop stops after its frame.
            EXPECT_FALSE(memory.flags.GoRunning);
            EXPECT_FALSE(memory.flags.LinkOk);
        }
    }
}
