/*
 * Checks ChangeBatcher through TwoFields, a QObject whose field flags a static table maps to
 * per-field signals, and which follows every round with a changed signal. Marks made outside a
 * batch are sent at once. Batch objects defer marks until the outermost one ends, and a flag
 * marked twice is sent once. An observer's mark during a round is sent as a round of its own, and
 * a round stops once an observer destroys the owner.
 */
#include "support/ChangeBatcher.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <utility>

namespace halvane {

// An observable object with two fields, recording what it announces.
class TwoFields : public QObject {
    Q_OBJECT
public:
    // Flags are separate bits, so several can be marked in one call, as firstField | secondField
    // does below.
    enum Field : unsigned { firstField = 1U << 0, secondField = 1U << 1 };

    // These recorders are connected first, so Qt runs them before any observer a test connects
    // later, and sent keeps the order in which the signals went out.
    TwoFields() {
        connect(this, &TwoFields::firstChanged, this, [this] { sent << QStringLiteral("first"); });
        connect(this, &TwoFields::secondChanged, this, [this] { sent << QStringLiteral("second"); });
        connect(this, &TwoFields::changed, this, [this] { sent << QStringLiteral("changed"); });
    }

    static std::span<const ChangeBatcher<TwoFields>::FieldSignal> fieldSignalsInOrder() {
        // The order of this table, not the order of the marks, decides the order in which field
        // signals are sent.
        static constexpr ChangeBatcher<TwoFields>::FieldSignal table[] = {
            {firstField, &TwoFields::firstChanged},
            {secondField, &TwoFields::secondChanged},
        };
        return table;
    }

    QStringList sent;
    ChangeBatcher<TwoFields> changes{*this, fieldSignalsInOrder(), &TwoFields::changed};

Q_SIGNALS:
    void firstChanged();
    void secondChanged();
    void changed();
};

namespace {

TEST(ChangeBatcher, OutsideABatchEachChangeIsSentAtOnce) {
    TwoFields fields;
    fields.changes.markChanged(TwoFields::secondField);
    EXPECT_EQ(fields.sent, (QStringList{QStringLiteral("second"), QStringLiteral("changed")}));
}

TEST(ChangeBatcher, NestedBatchesSendOnceInTableOrderWhenTheOutermostEnds) {
    TwoFields fields;
    {
        const ChangeBatcher<TwoFields>::Batch outer(fields.changes);
        fields.changes.markChanged(TwoFields::secondField);
        {
            const ChangeBatcher<TwoFields>::Batch inner(fields.changes);
            fields.changes.markChanged(TwoFields::firstField);
            fields.changes.markChanged(TwoFields::secondField);
        }
        EXPECT_TRUE(fields.sent.isEmpty()) << "sent before the outermost batch ended";
    }
    EXPECT_EQ(fields.sent,
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("changed")}));
}

TEST(ChangeBatcher, AChangeAnObserverMakesWhileSignalsAreSentIsSentToo) {
    TwoFields fields;
    bool isFirstRound = true;
    QObject::connect(&fields, &TwoFields::firstChanged, &fields, [&] {
        if (std::exchange(isFirstRound, false)) {
            fields.changes.markChanged(TwoFields::secondField);
        }
    });
    // first is recorded, then the observer's mark sends second and changed as its own round, and
    // only after that does this round send its changed.
    fields.changes.markChanged(TwoFields::firstField);
    // The observer's change is sent at once: no batch is open while a round is sent.
    EXPECT_EQ(fields.sent, (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                        QStringLiteral("changed"), QStringLiteral("changed")}));
}

TEST(ChangeBatcher, NothingIsSentAfterAnObserverDestroyedTheOwner) {
    auto owner = std::make_unique<TwoFields>();
    TwoFields* const raw = owner.get();
    int laterSignals = 0;
    QObject::connect(raw, &TwoFields::firstChanged, raw, [&] { owner.reset(); });
    QObject::connect(raw, &TwoFields::secondChanged, [&] { ++laterSignals; });
    QObject::connect(raw, &TwoFields::changed, [&] { ++laterSignals; });
    {
        // The round starts when this batch ends. The firstChanged slot destroys the owner, and its
        // batcher with it, before secondChanged or changed could go out.
        const ChangeBatcher<TwoFields>::Batch batch(raw->changes);
        raw->changes.markChanged(TwoFields::firstField | TwoFields::secondField);
    }
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(laterSignals, 0);
}

} // namespace
} // namespace halvane

#include "ChangeBatcherTest.moc"
