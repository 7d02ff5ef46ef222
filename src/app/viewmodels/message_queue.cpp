#include "message_queue.h"

#include <algorithm>

MessageQueue::MessageQueue(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MessageQueue::next);
}

void MessageQueue::present(const Entry& entry) {
    text_ = entry.text;
    // A non-positive time would close the message before anyone sees it.
    duration_ = std::max(entry.duration, 1);
    timer_.start(duration_);
    emit currentChanged();
}

void MessageQueue::next() {
    timer_.stop();
    if (waiting_.empty()) {
        if (!text_.isEmpty()) {
            text_.clear();
            duration_ = 0;
            emit currentChanged();
        }
        return;
    }
    const Entry entry = waiting_.front();
    waiting_.pop_front();
    emit pendingChanged();
    present(entry);
}

void MessageQueue::show(const QString& text, int durationMs) {
    if (text.isEmpty()) return;
    if (!showing()) {
        present({text, durationMs});
        return;
    }
    waiting_.push_back({text, durationMs});
    emit pendingChanged();
}

void MessageQueue::replace(const QString& text, int durationMs) {
    clear();
    if (!text.isEmpty()) present({text, durationMs});
}

void MessageQueue::dismiss() { next(); }

void MessageQueue::clear() {
    timer_.stop();
    if (!waiting_.empty()) {
        waiting_.clear();
        emit pendingChanged();
    }
    if (!text_.isEmpty()) {
        text_.clear();
        duration_ = 0;
        emit currentChanged();
    }
}
