#pragma once
// The root scope of the program's state holders: the database client, the
// filter options, the record lists and counts, the school settings, the theme
// and the application facts. (A chart's state is its page's own session, see
// viewmodels/chart_session.h.) One root lives for the whole run as a child of
// the application object, so every holder is destroyed when the application
// is; `shutDown` (connected to aboutToQuit) closes the database first, so
// SQLite checkpoints its write-ahead log into the main file and removes the
// `-wal` and `-shm` files — a copy of the `.sqlite` file alone then holds
// every record.
//
// QML reaches each holder as a singleton whose `create()` hands out the
// root's object (see TARNEL_ROOT_SINGLETON in app_root.cpp); C++ reaches it
// through `T::instance()` or the root's getters. A holder made directly with
// `new T(...)` (tests) is independent of the root.

#include <QObject>
#include <memory>

class AppInfo;
class BaziCount;
class BaziList;
class DatabaseClient;
class FilterOptions;
class LiuyaoCount;
class LiuyaoList;
class QimenCount;
class QimenList;
class SchoolSettings;
class Theme;

class AppRoot : public QObject {
    Q_OBJECT

public:
    /// The program's root, made on first use as a child of the application
    /// object (which must exist).
    static AppRoot& get();
    /// Whether the root has been made (and not yet destroyed).
    static bool exists();

    ~AppRoot() override;

    [[nodiscard]] DatabaseClient* databaseClient() const { return client_.get(); }
    [[nodiscard]] FilterOptions* filterOptions() const { return filterOptions_.get(); }
    [[nodiscard]] LiuyaoCount* liuyaoCount() const { return liuyaoCount_.get(); }
    [[nodiscard]] BaziCount* baziCount() const { return baziCount_.get(); }
    [[nodiscard]] QimenCount* qimenCount() const { return qimenCount_.get(); }
    [[nodiscard]] LiuyaoList* liuyaoList() const { return liuyaoList_.get(); }
    [[nodiscard]] BaziList* baziList() const { return baziList_.get(); }
    [[nodiscard]] QimenList* qimenList() const { return qimenList_.get(); }
    [[nodiscard]] Theme* theme() const { return theme_.get(); }
    [[nodiscard]] AppInfo* appInfo() const { return appInfo_.get(); }
    [[nodiscard]] SchoolSettings* schoolSettings() const { return schoolSettings_.get(); }

    /// Closes the database (checkpointing its log). Later reads find no database.
    void shutDown();

private:
    explicit AppRoot(QObject* application);

    // Declared in dependency order: each holder is made after what it uses
    // and, members being destroyed in reverse, destroyed before it. A new
    // holder is one member here, its getter, and one TARNEL_ROOT_SINGLETON line.
    std::unique_ptr<DatabaseClient> client_;
    std::unique_ptr<FilterOptions> filterOptions_;
    std::unique_ptr<SchoolSettings> schoolSettings_;
    std::unique_ptr<LiuyaoCount> liuyaoCount_;
    std::unique_ptr<BaziCount> baziCount_;
    std::unique_ptr<QimenCount> qimenCount_;
    std::unique_ptr<LiuyaoList> liuyaoList_;
    std::unique_ptr<BaziList> baziList_;
    std::unique_ptr<QimenList> qimenList_;
    std::unique_ptr<Theme> theme_;
    std::unique_ptr<AppInfo> appInfo_;
};
