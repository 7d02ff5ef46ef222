#pragma once
// The root scope of the program's state holders: the database client, the
// filter options, the record lists and counts, the creation states, the theme
// and the application facts. One root lives for the whole run as a child of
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

class AppInfo;
class BaziCount;
class BaziCreate;
class BaziList;
class DatabaseClient;
class FilterOptions;
class LiuyaoCount;
class LiuyaoList;
class QimenCount;
class QimenCreate;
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

    [[nodiscard]] DatabaseClient* databaseClient() const { return client_; }
    [[nodiscard]] FilterOptions* filterOptions() const { return filterOptions_; }
    [[nodiscard]] LiuyaoCount* liuyaoCount() const { return liuyaoCount_; }
    [[nodiscard]] BaziCount* baziCount() const { return baziCount_; }
    [[nodiscard]] QimenCount* qimenCount() const { return qimenCount_; }
    [[nodiscard]] LiuyaoList* liuyaoList() const { return liuyaoList_; }
    [[nodiscard]] BaziList* baziList() const { return baziList_; }
    [[nodiscard]] QimenList* qimenList() const { return qimenList_; }
    [[nodiscard]] QimenCreate* qimenCreate() const { return qimenCreate_; }
    [[nodiscard]] BaziCreate* baziCreate() const { return baziCreate_; }
    [[nodiscard]] Theme* theme() const { return theme_; }
    [[nodiscard]] AppInfo* appInfo() const { return appInfo_; }
    [[nodiscard]] SchoolSettings* schoolSettings() const { return schoolSettings_; }

    /// Closes the database (checkpointing its log). Later reads find no database.
    void shutDown();

private:
    explicit AppRoot(QObject* application);

    DatabaseClient* client_;
    FilterOptions* filterOptions_;
    LiuyaoCount* liuyaoCount_;
    BaziCount* baziCount_;
    QimenCount* qimenCount_;
    LiuyaoList* liuyaoList_;
    BaziList* baziList_;
    QimenList* qimenList_;
    QimenCreate* qimenCreate_;
    BaziCreate* baziCreate_;
    Theme* theme_;
    AppInfo* appInfo_;
    SchoolSettings* schoolSettings_;
};
