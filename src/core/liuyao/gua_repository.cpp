#include "core/liuyao/gua_repository.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/common/asset_path.h"
#include "core/ganzhi.h"

namespace tarnel::liuyao {

namespace {

std::string requiredString(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        throw GuaCatalogueError(std::string("卦条目缺少文本字段“") + key + "”");
    }
    return it->get<std::string>();
}

int requiredInt(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        throw GuaCatalogueError(std::string("卦条目缺少整数字段“") + key + "”");
    }
    return it->get<int>();
}

/// The code read as a binary number (top line = most significant), -1 when the
/// text is not six "0"/"1" characters.
int codeIndex(std::string_view code) {
    if (code.size() != 6) return -1;
    int value = 0;
    for (const char ch : code) {
        if (ch != '0' && ch != '1') return -1;
        value = value * 2 + (ch - '0');
    }
    return value;
}

std::string stripPalaceSuffix(std::string_view name) {
    static constexpr std::string_view kGong = "宫";
    std::string result(name);
    for (auto pos = result.find(kGong); pos != std::string::npos; pos = result.find(kGong)) {
        result.erase(pos, kGong.size());
    }
    return result;
}

std::string entryLabel(std::size_t index, const Gua& gua) {
    return "第" + std::to_string(index + 1) + "项（" + gua.n + "）";
}

/// The checks a loaded catalogue must pass: every entry well formed, every one of
/// the 64 codes present (any six lines can be cast), every palace head present.
void checkCatalogue(const std::vector<Gua>& list, const std::array<int, 64>& byCode) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& gua = list[i];
        if (codeIndex(gua.c) < 0) {
            throw GuaCatalogueError("卦库" + entryLabel(i, gua) + "的卦码“" + gua.c + "”不是六位0/1");
        }
        const auto expected = std::string(trigramOfLines(std::string_view(gua.c).substr(0, 3))) +
                              std::string(trigramOfLines(std::string_view(gua.c).substr(3, 3)));
        if (gua.o != expected) {
            throw GuaCatalogueError("卦库" + entryLabel(i, gua) + "的上下卦“" + gua.o + "”与卦码“" + gua.c +
                                    "”不符，应为“" + expected + "”");
        }
        bool knownElement = false;
        for (const auto element : ganzhi::kElements) knownElement = knownElement || element == gua.e;
        if (!knownElement) {
            throw GuaCatalogueError("卦库" + entryLabel(i, gua) + "的五行“" + gua.e + "”无效");
        }
        if (gua.s < 1 || gua.s > 6 || gua.y < 1 || gua.y > 6) {
            throw GuaCatalogueError("卦库" + entryLabel(i, gua) + "的世应爻须在1到6之间");
        }
    }
    for (int code = 0; code < 64; ++code) {
        if (byCode[static_cast<std::size_t>(code)] < 0) {
            std::string text;
            for (int bit = 5; bit >= 0; --bit) text.push_back(((code >> bit) & 1) != 0 ? '1' : '0');
            throw GuaCatalogueError("卦库缺少卦码为“" + text + "”的卦");
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto head = stripPalaceSuffix(list[i].p);
        bool found = false;
        for (const auto& other : list) found = found || other.n == head;
        if (!found) {
            throw GuaCatalogueError("卦库" + entryLabel(i, list[i]) + "的宫首卦“" + head + "”不在卦库中");
        }
    }
}

}  // namespace

std::string_view trigramOfLines(std::string_view lines) {
    for (const auto& trigram : kTrigrams) {
        if (trigram.lines == lines) return trigram.name;
    }
    return {};
}

Gua Gua::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) throw GuaCatalogueError("卦条目应为一个对象");
    Gua gua;
    gua.n = requiredString(object, "n");
    gua.c = requiredString(object, "c");
    gua.p = requiredString(object, "p");
    gua.f = requiredString(object, "f");
    gua.o = requiredString(object, "o");
    gua.e = requiredString(object, "e");
    gua.s = requiredInt(object, "s");
    gua.y = requiredInt(object, "y");
    if (const auto it = object.find("a"); it != object.end() && !it->is_null()) {
        if (!it->is_string()) throw GuaCatalogueError("卦条目的字段“a”应为文本");
        gua.a = it->get<std::string>();
    }
    return gua;
}

nlohmann::json Gua::toJson() const {
    return nlohmann::json{{"n", n}, {"c", c}, {"p", p}, {"f", f}, {"o", o}, {"a", a}, {"e", e}, {"s", s}, {"y", y}};
}

GuaRepository::GuaRepository(std::vector<Gua> list) : guaList_(std::move(list)) {
    byCode_.fill(-1);
    for (std::size_t i = 0; i < guaList_.size(); ++i) {
        const int index = codeIndex(guaList_[i].c);
        // The first entry with a code wins, as a look-up in file order would find it.
        if (index >= 0 && byCode_[static_cast<std::size_t>(index)] < 0) {
            byCode_[static_cast<std::size_t>(index)] = static_cast<int>(i);
        }
    }
}

GuaRepository GuaRepository::fromJsonText(std::string_view text) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library's own text is English; the byte offset is what helps.
        throw GuaCatalogueError("卦库文件不是有效的JSON（约在第" + std::to_string(e.byte) +
                                "个字节处），请重新安装程序");
    } catch (const nlohmann::json::exception&) {
        throw GuaCatalogueError("卦库文件不是有效的JSON，请重新安装程序");
    }
    if (!document.is_array()) throw GuaCatalogueError("卦库文件应为一个数组");
    std::vector<Gua> list;
    list.reserve(document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
        try {
            list.push_back(Gua::fromJson(document[i]));
        } catch (const GuaCatalogueError& e) {
            throw GuaCatalogueError("卦库第" + std::to_string(i + 1) + "项：" + e.what());
        }
    }
    GuaRepository repository(std::move(list));
    checkCatalogue(repository.guaList_, repository.byCode_);
    return repository;
}

GuaRepository GuaRepository::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw GuaCatalogueError("无法读取卦库文件：" + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw GuaCatalogueError("读取卦库文件出错：" + path.string());
    try {
        return fromJsonText(text.str());
    } catch (const GuaCatalogueError& e) {
        throw GuaCatalogueError(std::string(e.what()) + "（" + path.string() + "）");
    }
}

const GuaRepository& GuaRepository::instance() {
    // Loaded once under a lock; after that the pointer is read without locking.
    // A failed load leaves the pointer empty so that the next call tries again.
    static std::atomic<const GuaRepository*> shared{nullptr};
    static std::mutex loadMutex;
    static std::unique_ptr<const GuaRepository> owner;
    if (const auto* ready = shared.load(std::memory_order_acquire)) return *ready;
    std::lock_guard lock(loadMutex);
    if (const auto* ready = shared.load(std::memory_order_relaxed)) return *ready;
    owner = std::make_unique<const GuaRepository>(fromFile(assetPath("gua.json")));
    shared.store(owner.get(), std::memory_order_release);
    return *owner;
}

const Gua* GuaRepository::findByCode(std::string_view code) const {
    const int index = codeIndex(code);
    if (index < 0) return nullptr;
    const int position = byCode_[static_cast<std::size_t>(index)];
    return position < 0 ? nullptr : &guaList_[static_cast<std::size_t>(position)];
}

const Gua* GuaRepository::findByName(std::string_view name) const {
    const auto bare = stripPalaceSuffix(name);
    for (const auto& gua : guaList_) {
        if (gua.n == bare) return &gua;
    }
    return nullptr;
}

std::optional<Gua> GuaRepository::getGuaByCode(std::string_view code) const {
    if (const auto* gua = findByCode(code)) return *gua;
    return std::nullopt;
}

std::optional<Gua> GuaRepository::getGuaByName(std::string_view name) const {
    if (const auto* gua = findByName(name)) return *gua;
    return std::nullopt;
}

YaoList GuaRepository::getYaoList(const Gua& main, const std::optional<Gua>& changed) {
    YaoList lines = kEmptyYaoList;
    for (std::size_t i = 0; i < 6 && i < main.c.size(); ++i) {
        const bool yang = main.c[i] == '1';
        const bool same = !changed || (i < changed->c.size() && changed->c[i] == main.c[i]);
        if (yang) {
            lines[i] = same ? YaoType::shaoyang : YaoType::laoyang;
        } else {
            lines[i] = same ? YaoType::shaoyin : YaoType::laoyin;
        }
    }
    return lines;
}

}  // namespace tarnel::liuyao
