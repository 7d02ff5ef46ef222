#include "app_root.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include "app_info.h"
#include "bazi_create.h"
#include "bazi_list.h"
#include "database_client.h"
#include "filter_options.h"
#include "liuyao_list.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "record_count.h"
#include "school_settings.h"
#include "theme.h"

using tarnel::store::Bazi;
using tarnel::store::Qimen;
using tarnel::store::RecordKind;

namespace {
AppRoot* gRoot = nullptr;
}  // namespace

AppRoot& AppRoot::get() {
    if (!gRoot) {
        Q_ASSERT(QCoreApplication::instance());
        gRoot = new AppRoot(QCoreApplication::instance());
    }
    return *gRoot;
}

bool AppRoot::exists() { return gRoot != nullptr; }

AppRoot::AppRoot(QObject* application)
    : QObject(application),
      client_(new DatabaseClient(appDataPaths(), this)),
      filterOptions_(new FilterOptions(this)),
      liuyaoCount_(new LiuyaoCount(RecordKind::liuyao, client_, this)),
      baziCount_(new BaziCount(RecordKind::bazi, client_, this)),
      qimenCount_(new QimenCount(RecordKind::qimen, client_, this)),
      liuyaoList_(new LiuyaoList(client_, filterOptions_, liuyaoCount_, this)),
      baziList_(new BaziList(client_, filterOptions_, baziCount_, this)),
      qimenList_(new QimenList(client_, filterOptions_, qimenCount_, this)),
      qimenCreate_(new QimenCreate({}, this)),
      baziCreate_(new BaziCreate({}, this)),
      theme_(new Theme(client_, this)),
      appInfo_(new AppInfo(this)),
      schoolSettings_(new SchoolSettings(appDataPaths().preferencesFile, this)) {
    // Every write of a chart page goes through the kind's record list, which
    // stores it in one transaction, recounts and reloads every page showing it.
    qimenCreate_->setRecordSinks([list = qimenList_](const Qimen& q) { return list->add(q); },
                                 [list = qimenList_](const Qimen& q) {
                                     list->remove(q);
                                     return true;
                                 });
    baziCreate_->setRecordSinks([list = baziList_](const Bazi& b) { return list->add(b); },
                                [list = baziList_](const Bazi& b) {
                                    list->remove(b);
                                    return true;
                                });
    // A new chart is drawn under the school settings, also when they change
    // while it is on screen; a stored one keeps the choices it was saved with.
    qimenCreate_->setSchoolSource([settings = schoolSettings_] { return settings->school(); });
    baziCreate_->setSchoolSource([settings = schoolSettings_] { return settings->school(); });
    connect(schoolSettings_, &SchoolSettings::choicesChanged, qimenCreate_, &QimenCreate::newChartSchoolChanged);
    connect(schoolSettings_, &SchoolSettings::choicesChanged, baziCreate_, &BaziCreate::newChartSchoolChanged);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppRoot::shutDown);
}

AppRoot::~AppRoot() {
    // Watchers before what they watch: the lists and counts hold the client.
    delete schoolSettings_;
    delete appInfo_;
    delete theme_;
    delete baziCreate_;
    delete qimenCreate_;
    delete qimenList_;
    delete baziList_;
    delete liuyaoList_;
    delete qimenCount_;
    delete baziCount_;
    delete liuyaoCount_;
    delete filterOptions_;
    delete client_;
    if (gRoot == this) gRoot = nullptr;
}

void AppRoot::shutDown() { client_->close(); }

namespace {
/// The root's holder for a QML singleton: the engine must never delete it.
template <typename T>
T* qmlSingleton(T* holder) {
    QQmlEngine::setObjectOwnership(holder, QQmlEngine::CppOwnership);
    return holder;
}
}  // namespace

// Each holder's `instance()` and the `create()` Qt calls for its QML singleton.
#define TARNEL_ROOT_SINGLETON(Type, getter)                                                        \
    Type* Type::instance() { return AppRoot::get().getter(); }                                     \
    Type* Type::create(QQmlEngine*, QJSEngine*) { return qmlSingleton(instance()); }

TARNEL_ROOT_SINGLETON(DatabaseClient, databaseClient)
TARNEL_ROOT_SINGLETON(FilterOptions, filterOptions)
TARNEL_ROOT_SINGLETON(LiuyaoCount, liuyaoCount)
TARNEL_ROOT_SINGLETON(BaziCount, baziCount)
TARNEL_ROOT_SINGLETON(QimenCount, qimenCount)
TARNEL_ROOT_SINGLETON(LiuyaoList, liuyaoList)
TARNEL_ROOT_SINGLETON(BaziList, baziList)
TARNEL_ROOT_SINGLETON(QimenList, qimenList)
TARNEL_ROOT_SINGLETON(QimenCreate, qimenCreate)
TARNEL_ROOT_SINGLETON(BaziCreate, baziCreate)
TARNEL_ROOT_SINGLETON(Theme, theme)
TARNEL_ROOT_SINGLETON(AppInfo, appInfo)
TARNEL_ROOT_SINGLETON(SchoolSettings, schoolSettings)
