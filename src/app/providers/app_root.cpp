/*
 * Builds the program's state holders on first use and hands the same objects to C++ and QML. Each
 * macro line defines a holder's instance() as a getter call on AppRoot::get() and its create() as
 * that same object with its ownership fixed, so whichever is asked first builds the whole root. On
 * quitting, the database is closed while the holders are still alive.
 */
#include "app_root.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include "app_info.h"
#include "bazi_list.h"
#include "database_client.h"
#include "filter_options.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "record_count.h"
#include "school_settings.h"
#include "theme.h"

using tarnel::ChartKind;

namespace {
AppRoot* gRoot = nullptr;
}  // namespace

AppRoot& AppRoot::get() {
    if (!gRoot) {
        Q_ASSERT(QCoreApplication::instance());
        // gRoot is assigned only after the constructor returns, so a holder that called an
        // instance() while being built would come back here and start another root. Collaborators
        // are therefore passed in as pointers.
        gRoot = new AppRoot(QCoreApplication::instance());
    }
    return *gRoot;
}

bool AppRoot::exists() { return gRoot != nullptr; }

// Initialisation follows the declaration order in the class, not the order written here: a list
// takes the raw pointers of its count and the filter options, which must exist by then.
AppRoot::AppRoot(QObject* application)
    : QObject(application),
      client_(std::make_unique<DatabaseClient>(appDataPaths())),
      filterOptions_(std::make_unique<FilterOptions>(nullptr)),
      schoolSettings_(std::make_unique<SchoolSettings>(appDataPaths().preferencesFile)),
      liuyaoCount_(std::make_unique<LiuyaoCount>(ChartKind::liuyao, client_.get())),
      baziCount_(std::make_unique<BaziCount>(ChartKind::bazi, client_.get())),
      qimenCount_(std::make_unique<QimenCount>(ChartKind::qimen, client_.get())),
      liuyaoList_(std::make_unique<LiuyaoList>(client_.get(), filterOptions_.get(), liuyaoCount_.get())),
      baziList_(std::make_unique<BaziList>(client_.get(), filterOptions_.get(), baziCount_.get())),
      qimenList_(std::make_unique<QimenList>(client_.get(), filterOptions_.get(), qimenCount_.get())),
      theme_(std::make_unique<Theme>(client_.get(), appDataPaths().preferencesFile)),
      appInfo_(std::make_unique<AppInfo>(nullptr)) {
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppRoot::shutDown);
}

// The members go in reverse order of declaration: watchers before what they watch.
AppRoot::~AppRoot() {
    // From here exists() answers false and the destroyed root can't be handed out.
    if (gRoot == this) gRoot = nullptr;
}

// The client object itself stays, because lists, counts and theme still hold its address.
void AppRoot::shutDown() { client_->close(); }

namespace {
/// The root's holder for a QML singleton: the engine must never delete it.
template <typename T>
T* qmlSingleton(T* holder) {
    // The root's unique_ptr deletes the holder, so a delete by the engine would be a second one.
    QQmlEngine::setObjectOwnership(holder, QQmlEngine::CppOwnership);
    return holder;
}
}  // namespace

// Each holder's `instance()` and the `create()` Qt calls for its QML singleton.
// (`Type` names a class, which cannot stand in parentheses.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TARNEL_ROOT_SINGLETON(Type, getter)                    \
    Type* Type::instance() { return AppRoot::get().getter(); } \
    Type* Type::create(QQmlEngine*, QJSEngine*) { return qmlSingleton(instance()); }
// NOLINTEND(bugprone-macro-parentheses)

TARNEL_ROOT_SINGLETON(DatabaseClient, databaseClient)
TARNEL_ROOT_SINGLETON(FilterOptions, filterOptions)
TARNEL_ROOT_SINGLETON(LiuyaoCount, liuyaoCount)
TARNEL_ROOT_SINGLETON(BaziCount, baziCount)
TARNEL_ROOT_SINGLETON(QimenCount, qimenCount)
TARNEL_ROOT_SINGLETON(LiuyaoList, liuyaoList)
TARNEL_ROOT_SINGLETON(BaziList, baziList)
TARNEL_ROOT_SINGLETON(QimenList, qimenList)
TARNEL_ROOT_SINGLETON(Theme, theme)
TARNEL_ROOT_SINGLETON(AppInfo, appInfo)
TARNEL_ROOT_SINGLETON(SchoolSettings, schoolSettings)
