#pragma once
// The store tests' temporary folder is the one shared by every test folder.
#include <string>
#include <vector>

#include "store/database.h"
#include "support/temp_dir.h"

using tarnel::tests::TempDir;

// A few records of every kind whose question (or name) is tag-0, tag-1 …, so a
// copy can be told from the original by its contents.
inline void fillEveryKind(tarnel::store::Database& db, const std::string& tag, int perKind) {
    using namespace tarnel::store;
    for (int i = 0; i < perKind; ++i) {
        const std::string q = tag + "-" + std::to_string(i);
        db.store(Qimen(1000 + i).withQuestion(q));
        db.store(Bazi(1000 + i).withName(q));
        Liuyao l;
        l.question = q;
        l.zhuaGua = "乾为天";
        l.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
        db.store(l);
    }
}
