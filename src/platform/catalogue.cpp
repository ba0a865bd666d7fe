// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/catalogue.hpp"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/charset.hpp"
#include "platform/cp437.hpp"
#include "platform/datafiles.hpp"
#include "platform/message_log.hpp"

namespace {

// ---- the plural rule: a C expression over n, as gettext writes it, kept as a postfix program

// Operations; a value of 0 or more is a number.
enum : int64_t {
    OP_N = -1,
    OP_NOT = -2,
    OP_MUL = -3,
    OP_DIV = -4,
    OP_MOD = -5,
    OP_ADD = -6,
    OP_SUB = -7,
    OP_LT = -8,
    OP_GT = -9,
    OP_LE = -10,
    OP_GE = -11,
    OP_EQ = -12,
    OP_NE = -13,
    OP_AND = -14,
    OP_OR = -15,
    OP_CHOOSE = -16,
};
// No language's rule comes near these; they keep a hostile file's rule from recursing deep or
// growing large.
constexpr int MAX_DEPTH = 40;
// Checked by emit before each push, so it bounds both the stored rule and the stack that run_rule
// reserves for it.
constexpr size_t MAX_OPS = 400;

// Recursive descent that appends an operation once its operands are written, so the program comes
// out in postfix: "n%10==1" becomes n, 10, %, 1, ==.
class RuleParser {
  public:
    // Holds a view, so the rule's text must outlive the parser.
    explicit RuleParser(std::string_view s) : s_(s) {}
    // Text left over after a whole expression makes the rule invalid: "n 1" stops at the 1 and
    // fails. On failure out is untouched; on success the operations are moved away, so a parser
    // serves for one rule.
    bool parse(std::vector<int64_t>& out) {
        if (!expr(0)) return false;
        skip();
        if (i_ != s_.size()) return false;
        out = std::move(ops_);
        return true;
    }

  private:
    std::string_view s_;
    size_t i_ = 0;
    std::vector<int64_t> ops_;

    void skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n')) ++i_;
    }
    // Takes tok after any blanks. On a mismatch the blanks stay skipped but nothing else is
    // consumed, so a caller can try one token after another. skip never moves i_ past the end,
    // which keeps substr from throwing.
    bool eat(std::string_view tok) {
        skip();
        if (s_.substr(i_, tok.size()) != tok) return false;
        // "<" must not take the first half of "<=", nor "=" ... (none is a prefix otherwise)
        if (tok.size() == 1 && (tok == "<" || tok == ">" || tok == "!") && i_ + 1 < s_.size() &&
            s_[i_ + 1] == '=')
            return false;
        i_ += tok.size();
        return true;
    }
    bool emit(int64_t op) {
        if (ops_.size() >= MAX_OPS) return false;
        ops_.push_back(op);
        return true;
    }
    // Depth grows with each parenthesis and each branch of a choice, not with the precedence
    // levels. The part after ":" is again a whole expression, so "a ? 0 : b ? 1 : 2" groups to the
    // right.
    bool expr(int depth) {
        if (depth > MAX_DEPTH || !binary(0, depth)) return false;
        if (!eat("?")) return true;
        if (!expr(depth + 1) || !eat(":") || !expr(depth + 1)) return false;
        // Emitted after condition, yes and no, the order in which run_rule finds them on its
        // stack.
        return emit(OP_CHOOSE);
    }
    // The binary operators by precedence, loosest first.
    bool binary(int level, int depth) {
        struct Op {
            const char* tok;
            int64_t op;
        };
        static const std::vector<std::vector<Op>> levels = {
            {{"||", OP_OR}},
            {{"&&", OP_AND}},
            {{"==", OP_EQ}, {"!=", OP_NE}},
            {{"<=", OP_LE}, {">=", OP_GE}, {"<", OP_LT}, {">", OP_GT}},
            {{"+", OP_ADD}, {"-", OP_SUB}},
            {{"*", OP_MUL}, {"/", OP_DIV}, {"%", OP_MOD}},
        };
        // Past the tightest level there are just operands left.
        if (level == static_cast<int>(levels.size())) return unary(depth);
        if (!binary(level + 1, depth)) return false;
        // Looping here, instead of recursing on the same level, groups to the left: "n-1-1"
        // becomes n, 1, -, 1, -.
        for (;;) {
            const Op* hit = nullptr;
            for (const Op& o : levels[static_cast<size_t>(level)])
                if (eat(o.tok)) {
                    hit = &o;
                    break;
                }
            // An operator of another level is left unread for the caller: in "n%10==1" the level
            // of "%" stops at "==", which the level of "==" then takes.
            if (!hit) return true;
            if (!binary(level + 1, depth) || !emit(hit->op)) return false;
        }
    }
    bool unary(int depth) {
        // Needed besides the check in expr, because a row of "!" recurses here without passing
        // through expr.
        if (depth > MAX_DEPTH) return false;
        if (eat("!")) return unary(depth + 1) && emit(OP_NOT);
        skip();
        if (i_ >= s_.size()) return false;
        if (s_[i_] == 'n') {
            ++i_;
            return emit(OP_N);
        }
        if (s_[i_] >= '0' && s_[i_] <= '9') {
            int64_t v = 0;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
                v = v * 10 + (s_[i_++] - '0');
                // Tested after each digit, so v cannot overflow its 64 bits however long the
                // number is. It also stays 0 or more, which keeps it apart from the negative
                // operation codes.
                if (v > 0x7FFFFFFF) return false;
            }
            return emit(v);
        }
        if (eat("(")) return expr(depth + 1) && eat(")");
        return false;
    }
};

// Runs the rule; false when it cannot (a division by zero, or a program no parser made).
bool run_rule(const std::vector<int64_t>& ops, unsigned long n, unsigned long& result) {
    // Unsigned arithmetic, as gettext evaluates its rules: a subtraction below zero wraps to a
    // very large number. For "n%10==1" and n = 21 the stack goes 21; 21 10; 1; 1 1; 1.
    std::vector<unsigned long> st;
    st.reserve(ops.size());
    for (int64_t op : ops) {
        if (op >= 0) {
            st.push_back(static_cast<unsigned long>(op));
            continue;
        }
        if (op == OP_N) {
            st.push_back(n);
            continue;
        }
        if (op == OP_NOT) {
            if (st.empty()) return false;
            st.back() = !st.back();
            continue;
        }
        if (op == OP_CHOOSE) {
            if (st.size() < 3) return false;
            // The top is the no value, below it the yes value, then the condition, whose place
            // takes the result. Both branches have been worked out by now.
            const unsigned long no = st.back();
            st.pop_back();
            const unsigned long yes = st.back();
            st.pop_back();
            st.back() = st.back() ? yes : no;
            continue;
        }
        // Whatever is left takes two operands. The right one is popped, and the result overwrites
        // the left one through a reference that stays good because nothing is pushed meanwhile.
        if (st.size() < 2) return false;
        const unsigned long b = st.back();
        st.pop_back();
        unsigned long& a = st.back();
        switch (op) {
            case OP_MUL:
                a = a * b;
                break;
            case OP_DIV:
                if (!b) return false;
                a = a / b;
                break;
            case OP_MOD:
                if (!b) return false;
                a = a % b;
                break;
            case OP_ADD:
                a = a + b;
                break;
            case OP_SUB:
                a = a - b;
                break;
            case OP_LT:
                a = a < b;
                break;
            case OP_GT:
                a = a > b;
                break;
            case OP_LE:
                a = a <= b;
                break;
            case OP_GE:
                a = a >= b;
                break;
            case OP_EQ:
                a = a == b;
                break;
            case OP_NE:
                a = a != b;
                break;
            case OP_AND:
                a = a && b;
                break;
            case OP_OR:
                a = a || b;
                break;
            default:
                return false;
        }
    }
    // A complete rule leaves exactly one value; an empty program leaves none and fails.
    if (st.size() != 1) return false;
    result = st.back();
    return true;
}

// ---- the .mo file

bool valid_utf8(std::string_view s) {
    const std::string text(s);
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = cp437::utf8_decode(text, i, cp);
        // A length of 0 means no character could be decoded, and would also keep the loop standing
        // still.
        if (!n) return false;
        i += n;
    }
    return true;
}

// The value of a header field ("Plural-Forms"), or "" when the header lacks it.
std::string header_field(std::string_view header, std::string_view name) {
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find('\n', at);
        if (end == std::string_view::npos) end = header.size();
        std::string_view line = header.substr(at, end - at);
        // The name must start the line and be followed directly by a colon, in the same case. What
        // is returned keeps the blank after the colon, so callers search in it rather than compare
        // it whole.
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':')
            return std::string(line.substr(name.size() + 1));
        at = end + 1;
    }
    return {};
}

// parse_into calls this for the entry whose original is empty. A header that names no charset is
// accepted, as the texts are checked for UTF-8 one by one anyway.
bool read_header(std::string_view header, Catalogue& out, std::string& why) {
    const std::string type = header_field(header, "Content-Type");
    const size_t cs = type.find("charset=");
    if (cs != std::string::npos) {
        std::string name = type.substr(cs + 8);
        while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name != "UTF-8" && name != "ASCII" && name != "US-ASCII") {
            why = "its texts are not in UTF-8";
            return false;
        }
    }
    const std::string forms = header_field(header, "Plural-Forms");
    // Without the field the defaults of Catalogue stand: two forms, chosen by n != 1.
    if (forms.empty()) return true;
    const size_t np = forms.find("nplurals=");
    // The search begins after "nplurals=", so the count has to come before the rule. From
    // "nplurals=2; plural=n != 1;" the count is 2 and the rule "n != 1", cut at its semicolon.
    const size_t pl = forms.find("plural=", np == std::string::npos ? 0 : np + 9);
    if (np == std::string::npos || pl == std::string::npos) {
        why = "its plural rule cannot be read";
        return false;
    }
    // atoi gives 0 when no digits follow, which the range check below refuses.
    const int count = std::atoi(forms.c_str() + np + 9);
    std::string rule = forms.substr(pl + 7);
    const size_t semi = rule.find(';');
    if (semi != std::string::npos) rule.resize(semi);
    if (count < 1 || count > 10 || !RuleParser(rule).parse(out.plural)) {
        why = "its plural rule cannot be read";
        return false;
    }
    out.plural_forms = count;
    return true;
}

// The lock guards the catalogue and both maps. preview_checked stays outside it, because
// check_preview takes the lock while the flag is being run.
struct State {
    std::mutex lock;
    std::unique_ptr<Catalogue> catalogue;
    // Drawn forms made so far, by the English text: they live as long as the catalogue.
    std::unordered_map<std::string, std::string> drawn;
    // The English text of each drawn form given out.
    std::unordered_map<const char*, const char*> english_of;
    std::once_flag preview_checked;
};
State& state() {
    static State s;
    return s;
}

// One flag serves all callers, so after the first message any later one is dropped, even with
// another text.
void tell_once(const std::string& text) {
    static std::once_flag once;
    std::call_once(once, [&] {
        std::fprintf(stderr, "%s\n", text.c_str());
        message_log(text);
    });
}

std::unique_ptr<Catalogue> load_file(const std::string& path) {
    constexpr long MAX_BYTES = 4L << 20;
    std::FILE* f = data_fopen(path);
    std::string why, bytes;
    if (!f) {
        why = std::strerror(errno);
    } else {
        char buf[65536];
        size_t n;
        // The size is tested before each block is added, so bytes may pass the limit by at most
        // one buffer. That excess is how the check after the loop knows that the file is too
        // large.
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 &&
               static_cast<long>(bytes.size()) <= MAX_BYTES)
            bytes.append(buf, n);
        if (std::ferror(f)) why = std::strerror(errno);
        if (static_cast<long>(bytes.size()) > MAX_BYTES) why = "it is too large";
        std::fclose(f);
    }
    auto c = std::make_unique<Catalogue>();
    if (why.empty() && catalogue_parse(bytes, *c, why)) return c;
    // Told in English: the catalogue that would have translated it is the one that failed.
    tell_once(tr_format("letravox: the texts in %s cannot be used (%s); they are shown in English",
                        path.c_str(), why.c_str()));
    // Callers store this as the catalogue, and a null catalogue means English.
    return nullptr;
}

// A set LETRAVOX_CATALOGUE is taken once, before the first text is looked up.
void check_preview() {
    State& s = state();
    std::call_once(s.preview_checked, [] {
        const char* path = std::getenv("LETRAVOX_CATALOGUE");
        if (!path || !*path) return;
        std::unique_ptr<Catalogue> c = load_file(path);
        // The file is read before the lock is taken, so other threads are not held up by it.
        // catalogue_use cannot be called here: it enters the same once flag, which is still
        // running.
        std::lock_guard<std::mutex> hold(state().lock);
        state().catalogue = std::move(c);
        state().drawn.clear();
        state().english_of.clear();
    });
}

// The map's transparent comparison lets a view be looked up without building a string. The result
// points into the catalogue, so it is used while the lock is held.
const std::vector<std::string>* find(const Catalogue& c, const char* english) {
    auto it = c.texts.find(std::string_view(english));
    return it == c.texts.end() ? nullptr : &it->second;
}

// Control characters, a newline among them, count as not plain, so tr sends such a text through
// the character set conversion.
bool plain_ascii(const char* s) {
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) < 0x20 || static_cast<unsigned char>(*s) >= 0x80)
            return false;
    return true;
}

}  // namespace

unsigned long Catalogue::plural_form(unsigned long n) const {
    // The comparison gives form 0 for n = 1 and form 1 for any other n, 0 included.
    if (plural.empty()) return n != 1;
    unsigned long form = 0;
    if (!run_rule(plural, n, form)) return 0;
    return form;
}

namespace {

bool parse_into(std::string_view bytes, Catalogue& out, std::string& why) {
    const uint64_t size = bytes.size();
    // The .mo header is seven 32-bit words; the magic, the revision, the count and the two table
    // offsets are used here.
    if (size < 28) {
        why = "it is too short";
        return false;
    }
    // Every read is checked here as well as by the checks below, so that no mistake in those
    // can read outside the bytes.
    bool outside = false;
    // A read past the end yields 0 and sets the flag, which the loop over the texts tests. memcpy
    // is used because an offset from the file need not be aligned.
    auto raw = [&](uint64_t at) {
        uint32_t v = 0;
        if (at + 4 > size)
            outside = true;
        else
            std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    const uint32_t magic = raw(0);
    // The magic number seen back to front means the file was written in the other byte order; word
    // then turns each value round.
    const bool swap = magic == 0xde120495u;
    if (magic != 0x950412deu && !swap) {
        why = "it is not a compiled catalogue";
        return false;
    }
    auto word = [&](uint64_t at) {
        const uint32_t v = raw(at);
        return swap ? __builtin_bswap32(v) : v;
    };
    // The upper 16 bits are the major revision: 0 and 1 are accepted with any minor one.
    if (word(4) >> 16 > 1) {
        why = "its revision is not known";
        return false;
    }
    // Held in 64 bits, so that offset + 8 * count cannot wrap round and pass the check. An entry
    // takes 8 bytes: a length, then an offset.
    const uint64_t count = word(8), originals = word(12), translations = word(16);
    if (originals + 8 * count > size || translations + 8 * count > size) {
        why = "its tables lie outside it";
        return false;
    }
    auto text = [&](uint64_t table, uint64_t i, std::string_view& s) {
        const uint64_t len = word(table + 8 * i), at = word(table + 8 * i + 4);
        if (at + len > size) return false;
        s = bytes.substr(at, len);
        return true;
    };
    for (uint64_t i = 0; i < count; ++i) {
        std::string_view id, str;
        if (!text(originals, i, id) || !text(translations, i, str) || outside) {
            why = "a text lies outside it";
            return false;
        }
        if (!valid_utf8(id) || !valid_utf8(str)) {
            why = "a text is not UTF-8";
            return false;
        }
        if (id.empty()) {
            if (!read_header(str, out, why)) return false;
            continue;
        }
        // A text with a context is not one of ours.
        if (id.find('\x04') != std::string_view::npos) continue;
        std::vector<std::string> forms;
        size_t at = 0;
        // Plural forms are separated by zero bytes: "jour\0jours" gives two. At least one form is
        // stored even for an empty text, and tr and tr_utf8 rely on that when they take the first.
        for (;;) {
            const size_t end = str.find('\0', at);
            forms.emplace_back(str.substr(at, end == std::string_view::npos ? end : end - at));
            if (end == std::string_view::npos) break;
            at = end + 1;
        }
        // An entry with no wording at all is left out and so stays English. If just some forms are
        // empty they are kept, because the rule's result is an index into the list.
        bool any = false;
        for (const std::string& f : forms) any = any || !f.empty();
        if (!any) continue;
        // The original of a plural is "one\0other"; the key is the part before the zero byte,
        // which is what tr_n looks up. A repeated original replaces the earlier entry.
        out.texts[std::string(id.substr(0, id.find('\0')))] = std::move(forms);
    }
    return true;
}

}  // namespace

bool catalogue_parse(std::string_view bytes, Catalogue& out, std::string& why) {
    // Filled apart from out, so a failure halfway leaves out as an empty catalogue and not a
    // partly read one.
    Catalogue read;
    out = Catalogue();
    if (!parse_into(bytes, read, why)) return false;
    out = std::move(read);
    return true;
}

const char* tr(const char* english) {
    // Has to come before the lock, which check_preview may take itself.
    check_preview();
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    const std::vector<std::string>* forms = s.catalogue ? find(*s.catalogue, english) : nullptr;
    if (forms && (*forms)[0].empty()) forms = nullptr;
    // The caller's own pointer goes back and is not recorded, so catalogue_english_of answers
    // nullptr for it.
    if (!forms && plain_ascii(english)) return english;
    auto it = s.drawn.find(english);
    if (it == s.drawn.end()) {
        // English with characters beyond ASCII is converted here too. References into an
        // unordered_map survive its growth, so both the pointer returned and those in english_of
        // hold until the maps are cleared.
        it = s.drawn.emplace(english, charset::from_utf8(forms ? (*forms)[0] : english)).first;
        s.english_of[it->second.c_str()] = it->first.c_str();
    }
    return it->second.c_str();
}

// Matches by address, not by content: a copy of a drawn text is not found.
const char* catalogue_english_of(const char* drawn) {
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.english_of.find(drawn);
    return it == s.english_of.end() ? nullptr : it->second;
}

const char* tr_utf8(const char* english) {
    check_preview();
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.catalogue) return english;
    const std::vector<std::string>* forms = find(*s.catalogue, english);
    return forms && !(*forms)[0].empty() ? (*forms)[0].c_str() : english;
}

const char* tr_n(const char* one, const char* other, unsigned long n) {
    check_preview();
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.catalogue) {
        if (const std::vector<std::string>* forms = find(*s.catalogue, one)) {
            // The rule may give a number the entry has no form for, such as 3 where it has three
            // forms (0 to 2). That, or an empty form, falls through to the English pair.
            const unsigned long form = s.catalogue->plural_form(n);
            if (form < forms->size() && !(*forms)[form].empty()) return (*forms)[form].c_str();
        }
    }
    return n == 1 ? one : other;
}

void catalogue_use(std::unique_ptr<Catalogue> c) {
    State& s = state();
    // Uses up the flag, so that a later tr does not replace this catalogue with the preview. Done
    // before locking: waiting for check_preview with the lock held would block both.
    std::call_once(s.preview_checked, [] {});
    std::lock_guard<std::mutex> hold(s.lock);
    s.catalogue = std::move(c);
    // The drawn forms belong to the old catalogue. Clearing them ends the life of the pointers tr
    // made from them, and english_of has to go too, as it refers to the same strings.
    s.drawn.clear();
    s.english_of.clear();
}

void catalogue_english() {
    catalogue_use(nullptr);
}

void catalogue_select(const std::string& folder, bool quiet_if_missing) {
    const char* preview = std::getenv("LETRAVOX_CATALOGUE");
    if (preview && *preview) {
        // The preview wins whatever the folder, even the empty one of English.
        catalogue_use(load_file(preview));
        return;
    }
    if (folder.empty()) {
        catalogue_english();
        return;
    }
    for (const std::string& dir : data_search_dirs()) {
        const std::string path = data_find_in(dir + "/" + folder, CATALOGUE_FILE);
        if (path.empty()) continue;
        // The search ends at the first folder that has the file; if that file cannot be used, the
        // texts are English and later folders are not tried.
        catalogue_use(load_file(path));
        return;
    }
    catalogue_english();
    if (quiet_if_missing) return;
    tell_once(tr_format("letravox: no %s/%s in the data folders; the texts are shown in English",
                        folder.c_str(), CATALOGUE_FILE));
}
