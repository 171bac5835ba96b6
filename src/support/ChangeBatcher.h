#pragma once

#include <QObject>
#include <QPointer>

#include <span>
#include <utility>

namespace halvane {

/// The change signals of an observable object, sent once per operation. Each observed field has a
/// bit and a signal of its own; markChanged records the bits of what changed and, outside a batch,
/// sends at once. While a Batch is alive (batches nest), the bits collect and are sent when the
/// outermost batch ends, so observers never see a half-applied snapshot or reset. Sending emits the
/// signal of every changed field in the order given, then `changed` once; a change that an observer
/// makes from inside one of these signals is sent as well. An observer may destroy the owner from
/// inside a signal: nothing is sent or touched after that.
template <typename Owner> class ChangeBatcher {
public:
    using Signal = void (Owner::*)();
    struct FieldSignal {
        unsigned field;
        Signal signal;
    };

    /// `signalsInOrder` is a table in static storage: sending reads it after an observer may have
    /// destroyed the owner, and with it this batcher.
    ChangeBatcher(Owner& owner, std::span<const FieldSignal> signalsInOrder, Signal changed)
        : m_owner(owner)
        , m_signalsInOrder(signalsInOrder)
        , m_changed(changed) {}
    ChangeBatcher(const ChangeBatcher&) = delete;
    ChangeBatcher& operator=(const ChangeBatcher&) = delete;

    /// Records that the fields with these bits changed; sends them unless a batch is open.
    void markChanged(unsigned fields) {
        m_pendingFields |= fields;
        if (m_batchDepth == 0) {
            send();
        }
    }

    /// Holds the signals of its batcher back until the outermost batch ends.
    class [[nodiscard]] Batch {
    public:
        explicit Batch(ChangeBatcher& batcher)
            : m_batcher(batcher) {
            ++m_batcher.m_batchDepth;
        }
        ~Batch() {
            if (--m_batcher.m_batchDepth == 0) {
                m_batcher.send();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ChangeBatcher& m_batcher;
    };

private:
    void send() {
        // Only locals and the static table are read once a signal has been sent.
        Owner& owner = m_owner;
        const std::span<const FieldSignal> signalsInOrder = m_signalsInOrder;
        const Signal changed = m_changed;
        const QPointer<Owner> alive(&owner);
        while (alive && m_pendingFields != 0) {
            const unsigned fields = std::exchange(m_pendingFields, 0U);
            for (const FieldSignal& entry : signalsInOrder) {
                if ((fields & entry.field) != 0U && alive) {
                    Q_EMIT(owner.*entry.signal)();
                }
            }
            if (alive) {
                Q_EMIT(owner.*changed)();
            }
        }
    }

    Owner& m_owner;
    std::span<const FieldSignal> m_signalsInOrder;
    Signal m_changed;
    int m_batchDepth = 0;
    unsigned m_pendingFields = 0;
};

} // namespace halvane
