#include "chip_fit.h"

#include <algorithm>
#include <cmath>

void ChipFit::setTags(const QStringList& tags) { assign(tags_, tags); }
void ChipFit::setMaxChips(int count) { assign(maxChips_, std::max(0, count)); }
void ChipFit::setSingleLine(bool single) { assign(singleLine_, single); }
void ChipFit::setWidth(qreal width) { assign(width_, std::max<qreal>(0, width)); }
void ChipFit::setSpacing(qreal spacing) { assign(spacing_, std::max<qreal>(0, spacing)); }
void ChipFit::setMoreWidth(qreal width) { assign(moreWidth_, std::max<qreal>(0, width)); }

int ChipFit::fitCount() const {
    if (!singleLine_) return maxChips_;
    const qreal slot = kMinChip + spacing_;
    // Every tag on the line, no "+N" needed.
    const int withoutCount = static_cast<int>(std::floor((width_ + spacing_) / slot));
    const int count = static_cast<int>(tags_.size());
    if (count <= std::min(maxChips_, withoutCount)) return count;
    // Some left out: room for the "+N" chip first. One chip at least, so a
    // card never shows the count alone.
    return std::max(1, static_cast<int>(std::floor((width_ - kCountRoom) / slot)));
}

int ChipFit::shownCount() const {
    return std::min({static_cast<int>(tags_.size()), maxChips_, fitCount()});
}

qreal ChipFit::chipLimit() const {
    if (!singleLine_) return width_;
    const qreal more = hiddenCount() > 0 ? moreWidth_ + spacing_ : 0;
    return (width_ - more) / std::max(1, shownCount()) - spacing_;
}
