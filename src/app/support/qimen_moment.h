#pragma once
// The moment a Qimen record's board is drawn for, one rule for every screen
// that draws or names it (the chart page, the list card): the record's clock
// time read in its zone as UTC+8 standard time (fixed UTC+8 for a record
// saved before charts had a zone; the clock as it is for a zone this system's
// database lacks), then, when the record asks for true solar time and has a
// usable longitude, local mean solar time (平太阳时) there.

#include "core/common/civil_time.h"
#include "store/model/qimen_model.h"

namespace tarnel::app {

/// `clock` (the record's date, or another clock time for it) as UTC+8 standard time.
CivilDateTime qimenStandardMoment(const store::Qimen& record, const CivilDateTime& clock);
/// The board's moment of `clock`: the standard time, moved to local mean
/// solar time at the record's longitude when it asks for true solar time.
CivilDateTime qimenBoardMoment(const store::Qimen& record, const CivilDateTime& clock);

}  // namespace tarnel::app
