#pragma once
// The three record lists over a database of their own in a temporary folder,
// for tests of a chart session apart from the program's root: what a session
// saves is read back from the list, as a page's list page would show it. With
// `broken`, the database cannot be opened (its folder is a file), so every
// write fails as a full disk or a lost file would make it fail.

#include <fstream>

#include "../support/temp_dir.h"
#include "bazi_list.h"
#include "database_client.h"
#include "filter_options.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "record_count.h"
#include "store/data_paths.h"

namespace tarnel::test {

struct TestLists {
    enum class State { working, broken };

    explicit TestLists(State state = State::working) : client(pathsFor(dir, state)) {}

    tarnel::tests::TempDir dir{"tst_chart_lists"};
    DatabaseClient client;
    FilterOptions options{nullptr};
    RecordCount liuyaoCount{tarnel::ChartKind::liuyao, &client};
    RecordCount baziCount{tarnel::ChartKind::bazi, &client};
    RecordCount qimenCount{tarnel::ChartKind::qimen, &client};
    LiuyaoList liuyao{&client, &options, &liuyaoCount};
    BaziList bazi{&client, &options, &baziCount};
    QimenList qimen{&client, &options, &qimenCount};

private:
    static tarnel::store::DataPaths pathsFor(const tarnel::tests::TempDir& dir, State state) {
        tarnel::store::DataPaths paths = tarnel::store::dataPathsIn(dir.path);
        if (state == State::broken) {
            // The documents folder is a plain file: no database can be made in it.
            paths.documentsDir = dir / "not-a-folder";
            std::ofstream(paths.documentsDir) << "x";
        }
        return paths;
    }
};

}  // namespace tarnel::test
