#pragma once
// The store tests' temporary folder is the one shared by every test folder.
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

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
        Liuyao::Fields l;
        l.question = q;
        l.zhuaGua = "乾为天";
        l.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
        db.store(Liuyao(std::move(l)));
    }
}

// Takes a file of today's schema back to version 5: the chart facts' tables
// (version 6 added them, version 7 made them anew, version 8 added the
// records still waiting for theirs) dropped.
inline void dropVersion6Tables(SQLite::Database& db) {
    db.exec(
        "DROP TABLE LiuyaoFact; DROP TABLE BaziFact; DROP TABLE QimenFact; DROP TABLE FactText; "
        "DROP TABLE FactPending; PRAGMA user_version = 5;");
}

// Takes a file of today's schema back to version 4 (past the facts first): the columns version 5
// added (an unknown hour and an uncertain birth time, a Qimen board drawn for
// true solar time) dropped. Fixtures of older versions start with it.
inline void dropVersion5Columns(SQLite::Database& db) {
    dropVersion6Tables(db);
    db.exec(
        "ALTER TABLE Bazi DROP COLUMN hourUnknown; ALTER TABLE Bazi DROP COLUMN uncertainty; "
        "ALTER TABLE Qimen DROP COLUMN isSolar; ALTER TABLE Qimen DROP COLUMN longitude; "
        "ALTER TABLE Qimen DROP COLUMN region; PRAGMA user_version = 4;");
}
