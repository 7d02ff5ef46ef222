#include "record_maps.h"

#include "record_texts.h"

namespace tarnel::app {

namespace {
void putText(QVariantMap& m, const char* key, const std::optional<std::string>& v) {
    if (v) m.insert(key, QString::fromStdString(*v));
}
void putDate(QVariantMap& m, const std::optional<CivilDateTime>& v) {
    if (v) m.insert("date", QString::fromStdString(v->toString()));
}
void putTags(QVariantMap& m, const store::Tags& v) {
    if (v) m.insert("tags", tagList(v));
}
std::optional<std::string> getText(const QVariantMap& m, const char* key) {
    const QVariant v = m.value(key);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString().toStdString();
}
std::optional<CivilDateTime> getDate(const QVariantMap& m) {
    const auto t = getText(m, "date");
    if (!t || t->empty()) return std::nullopt;
    return CivilDateTime::parse(*t);
}
store::Tags getTags(const QVariantMap& m) {
    const QVariant v = m.value("tags");
    if (!v.isValid() || v.isNull()) return std::nullopt;
    std::vector<std::string> out;
    for (const QString& t : v.toStringList()) out.push_back(t.toStdString());
    return out;
}
// The chart's school choices as stored (compact JSON); a map without them is a
// chart of the house conventions.
std::string getSchool(const QVariantMap& m) {
    const QString text = m.value("school").toString();
    return text.isEmpty() ? std::string("{}") : text.toStdString();
}
// What came of the reading: "outcome" (the verdict), "settledOn" ("yyyy-MM-dd")
// and "outcomeNote"; a map without them is an unsettled reading.
void putOutcome(QVariantMap& m, const store::Outcome& o) {
    m.insert("outcome", QString::fromStdString(o.verdict));
    if (o.settledOn) m.insert("settledOn", QString::fromStdString(o.settledOn->toDateString()));
    putText(m, "outcomeNote", o.note);
}
store::Outcome getOutcome(const QVariantMap& m) {
    store::Outcome o;
    if (const auto verdict = getText(m, "outcome"); verdict && !verdict->empty()) o.verdict = *verdict;
    if (const auto day = getText(m, "settledOn"); day && !day->empty()) o.settledOn = CivilDateTime::parse(*day);
    o.note = getText(m, "outcomeNote");
    return o;
}
std::int64_t getId(const QVariantMap& m) {
    const QVariant v = m.value("id");
    return v.isValid() && !v.isNull() ? v.toLongLong() : store::kAutoIncrement;
}
store::Instant getCreatedAt(const QVariantMap& m) {
    const QVariant v = m.value("createdAt");
    return v.isValid() && !v.isNull() ? v.toLongLong() : QDateTime::currentMSecsSinceEpoch();
}
}  // namespace

QVariantMap toMap(const store::Liuyao& r) {
    QVariantMap m;
    m.insert("id", QVariant::fromValue<qint64>(r.id()));
    putDate(m, r.date());
    putText(m, "ganZhiDate", r.ganZhiDate());
    m.insert("question", qs(r.question()));
    m.insert("zhuaGua", qs(r.zhuaGua()));
    putText(m, "bianGua", r.bianGua());
    putText(m, "summary", r.summary());
    QStringList lines;
    for (auto y : r.yaoList()) lines << QString::fromLatin1(store::yaoTypeName(y).data());
    m.insert("yaoList", lines);
    putTags(m, r.tags());
    m.insert("createdAt", QVariant::fromValue<qint64>(r.createdAt()));
    m.insert("school", qs(r.school()));
    putText(m, "zone", r.zone());
    putOutcome(m, r.outcome());
    return m;
}

QVariantMap toMap(const store::Bazi& r) {
    QVariantMap m;
    m.insert("id", QVariant::fromValue<qint64>(r.id()));
    putText(m, "name", r.name());
    m.insert("gender", QVariant::fromValue<qint64>(r.gender()));
    putDate(m, r.date());
    m.insert("isLunar", r.isLunar());
    m.insert("isSolar", r.isSolar());
    putText(m, "region", r.region());
    if (r.longitude()) m.insert("longitude", *r.longitude());
    putText(m, "summary", r.summary());
    putTags(m, r.tags());
    m.insert("createdAt", QVariant::fromValue<qint64>(r.createdAt()));
    putText(m, "siZhu", r.siZhu());
    m.insert("school", qs(r.school()));
    putText(m, "zone", r.zone());
    m.insert("hourUnknown", r.hourUnknown());
    if (r.uncertainty()) m.insert("uncertainty", *r.uncertainty());
    putOutcome(m, r.outcome());
    return m;
}

QVariantMap toMap(const store::Qimen& r) {
    QVariantMap m;
    m.insert("id", QVariant::fromValue<qint64>(r.id()));
    putDate(m, r.date());
    putText(m, "question", r.question());
    putText(m, "summary", r.summary());
    putTags(m, r.tags());
    m.insert("createdAt", QVariant::fromValue<qint64>(r.createdAt()));
    m.insert("school", qs(r.school()));
    putText(m, "zone", r.zone());
    m.insert("isSolar", r.isSolar());
    if (r.longitude()) m.insert("longitude", *r.longitude());
    putText(m, "region", r.region());
    putOutcome(m, r.outcome());
    return m;
}

store::Liuyao liuyaoFromMap(const QVariantMap& m) {
    store::Liuyao::Fields r;
    r.id = getId(m);
    r.date = getDate(m);
    r.ganZhiDate = getText(m, "ganZhiDate");
    r.question = getText(m, "question").value_or("");
    r.zhuaGua = getText(m, "zhuaGua").value_or("");
    r.bianGua = getText(m, "bianGua");
    r.summary = getText(m, "summary");
    for (const QString& name : m.value("yaoList").toStringList())
        r.yaoList.push_back(store::yaoTypeFromName(name.toStdString()).value_or(store::YaoType::shaoyin));
    r.tags = getTags(m);
    r.createdAt = getCreatedAt(m);
    r.school = getSchool(m);
    r.zone = getText(m, "zone");
    r.outcome = getOutcome(m);
    return store::Liuyao(std::move(r));
}

store::Bazi baziFromMap(const QVariantMap& m) {
    store::Bazi::Fields f;
    f.id = getId(m);
    f.name = getText(m, "name");
    if (m.contains("gender")) f.gender = m.value("gender").toLongLong();
    f.date = getDate(m);
    f.isLunar = m.value("isLunar").toBool();
    f.isSolar = m.value("isSolar").toBool();
    f.region = getText(m, "region");
    if (m.contains("longitude") && !m.value("longitude").isNull()) f.longitude = m.value("longitude").toDouble();
    f.summary = getText(m, "summary");
    f.tags = getTags(m);
    f.createdAt = getCreatedAt(m);
    f.siZhu = getText(m, "siZhu");
    f.school = getSchool(m);
    f.zone = getText(m, "zone");
    f.hourUnknown = m.value("hourUnknown").toBool();
    if (m.contains("uncertainty") && !m.value("uncertainty").isNull()) f.uncertainty = m.value("uncertainty").toInt();
    f.outcome = getOutcome(m);
    return store::Bazi(std::move(f));
}

store::Qimen qimenFromMap(const QVariantMap& m) {
    store::Qimen::Fields f;
    f.id = getId(m);
    f.date = getDate(m);
    f.question = getText(m, "question");
    f.summary = getText(m, "summary");
    f.tags = getTags(m);
    f.createdAt = getCreatedAt(m);
    f.school = getSchool(m);
    f.zone = getText(m, "zone");
    f.isSolar = m.value("isSolar").toBool();
    if (m.contains("longitude") && !m.value("longitude").isNull()) f.longitude = m.value("longitude").toDouble();
    f.region = getText(m, "region");
    f.outcome = getOutcome(m);
    return store::Qimen(std::move(f));
}

bazi::BirthInput birthInputOf(const store::Bazi& r) {
    bazi::BirthInput input{r.date(), r.gender(), r.isSolar(), r.longitude()};
    input.zone = zone::storedZone(r.zone());
    input.hourUnknown = r.hourUnknown();
    return input;
}

}  // namespace tarnel::app
