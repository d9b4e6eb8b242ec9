// The frame's own printf-style formatter (integers, characters, texts and pointers; no
// floating point), shared by the variadic and the checked argument forms.

#include "core/text/OfUtils.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>

namespace {

// Only ofFormatStringV cuts its result to this many bytes; the other two forms return the whole
// text.
constexpr std::size_t kFormatBufferLimit = 9998;

// L on an integer conversion means long long, as the C library reads it.
enum class Length { None, Char, Short, Long, LongLong, Size, Max, Ptrdiff, LongDouble };

using SignedSize = std::make_signed_t<std::size_t>;
using UnsignedPtrdiff = std::make_unsigned_t<std::ptrdiff_t>;

// One parsed conversion, filled by formatWith from left to right. The width is never negative
// there, since a negative '*' width becomes `left` plus its size.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool blank = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    // -1 means that none was given, which differs from 0: an explicit 0 prints the number 0 as
    // nothing, and any explicit precision turns zero padding off.
    int precision = -1;
    Length length = Length::None;
};

// Reads from a C argument list; every read succeeds (the caller vouches for the types).
class VaArgs {
public:
    // Works on its own copy of the list, so the caller's list stays where it was and the caller
    // still has to end it. Each va_copy needs exactly one va_end, which is why the class cannot be
    // copied.
    explicit VaArgs(va_list args) { va_copy(m_args, args); }
    ~VaArgs() { va_end(m_args); }
    VaArgs(const VaArgs&) = delete;
    VaArgs& operator=(const VaArgs&) = delete;

    // A format written in code is trusted.
    void mismatch() { }

    bool starInt(int& out)
    {
        out = va_arg(m_args, int);
        return true;
    }
    // The length decides the type taken from the list; reading one that does not match what was
    // passed is undefined.
    bool signedInt(Length length, long long& out)
    {
        switch (length) {
        case Length::Long:
            out = va_arg(m_args, long);
            break;
        case Length::LongLong:
        case Length::LongDouble:
            out = va_arg(m_args, long long);
            break;
        case Length::Size:
            out = va_arg(m_args, SignedSize);
            break;
        case Length::Max:
            out = va_arg(m_args, std::intmax_t);
            break;
        case Length::Ptrdiff:
            out = va_arg(m_args, std::ptrdiff_t);
            break;
        case Length::Short:
            // A short or char passed through `...` arrives as an int, so it is read as one and
            // then narrowed: 300 under %hhd gives 44.
            out = static_cast<short>(va_arg(m_args, int));
            break;
        case Length::Char:
            out = static_cast<signed char>(va_arg(m_args, int));
            break;
        case Length::None:
            out = va_arg(m_args, int);
            break;
        }
        return true;
    }
    bool unsignedInt(Length length, unsigned long long& out)
    {
        switch (length) {
        case Length::Long:
            out = va_arg(m_args, unsigned long);
            break;
        case Length::LongLong:
        case Length::LongDouble:
            out = va_arg(m_args, unsigned long long);
            break;
        case Length::Size:
            out = va_arg(m_args, std::size_t);
            break;
        case Length::Max:
            out = va_arg(m_args, std::uintmax_t);
            break;
        case Length::Ptrdiff:
            out = va_arg(m_args, UnsignedPtrdiff);
            break;
        case Length::Short:
            out = static_cast<unsigned short>(va_arg(m_args, unsigned));
            break;
        case Length::Char:
            out = static_cast<unsigned char>(va_arg(m_args, unsigned));
            break;
        case Length::None:
            out = va_arg(m_args, unsigned);
            break;
        }
        return true;
    }
    bool character(int& out)
    {
        out = va_arg(m_args, int);
        return true;
    }
    bool text(std::string_view& out)
    {
        const char* s = va_arg(m_args, const char*);
        // A null text prints as empty. The length is found by the closing zero before any
        // precision applies, so even "%.3s" needs a terminated text.
        out = s ? std::string_view(s) : std::string_view();
        return true;
    }
    bool pointer(std::uintptr_t& out)
    {
        out = reinterpret_cast<std::uintptr_t>(va_arg(m_args, void*));
        return true;
    }
    // Conversions that print no value still take their argument, or every later one
    // would be read from the wrong place.
    void skipFloating(Length length)
    {
        // A float arrives as a double, so only L calls for another type here.
        if (length == Length::LongDouble)
            (void)va_arg(m_args, long double);
        else
            (void)va_arg(m_args, double);
    }
    void skipPointer() { (void)va_arg(m_args, void*); }

private:
    va_list m_args;
};

// Reads from a bounded list of typed arguments; a missing or ill-fitting argument fails
// without being taken.
class CheckedArgs {
public:
    // Keeps a view of the caller's arguments, which have to outlive this object. `m_next` moves
    // only when an argument was accepted.
    explicit CheckedArgs(std::span<const ofFormatArg> args) : m_args(args) { }

    // A conversion that found no fitting argument, or one no argument can fit.
    void mismatch() { m_mismatch = true; }
    // Every conversion had its argument (arguments left over are allowed: a text may leave
    // a value out).
    bool fits() const { return !m_mismatch; }

    bool starInt(int& out)
    {
        long long v = 0;
        if (!signedInt(Length::None, v))
            return false;
        // The same bound as for a width written in digits, so an argument cannot ask for more than
        // a million characters of padding.
        out = static_cast<int>(std::clamp<long long>(v, -1000000, 1000000));
        return true;
    }
    bool signedInt(Length length, long long& out)
    {
        const ofFormatArg* a = integer();
        if (!a)
            return false;
        // Cuts the stored value to the size the length names: 70000 under %hd gives 4464.
        out = narrowSigned(a->asSigned(), length);
        ++m_next;
        return true;
    }
    bool unsignedInt(Length length, unsigned long long& out)
    {
        const ofFormatArg* a = integer();
        if (!a)
            return false;
        out = narrowUnsigned(a->asUnsigned(), length);
        ++m_next;
        return true;
    }
    bool character(int& out)
    {
        const ofFormatArg* a = integer();
        if (!a)
            return false;
        out = static_cast<int>(a->asSigned());
        ++m_next;
        return true;
    }
    bool text(std::string_view& out)
    {
        // A number is refused here and stays in place for the next conversion: "%s %d" with the
        // single argument 5 prints "%s 5".
        if (m_next >= m_args.size() || m_args[m_next].kind() != ofFormatArg::Kind::Text)
            return false;
        out = m_args[m_next].text();
        ++m_next;
        return true;
    }
    bool pointer(std::uintptr_t& out)
    {
        if (m_next >= m_args.size())
            return false;
        const ofFormatArg& a = m_args[m_next];
        // %p also accepts an integer and prints its value as an address; a text is refused.
        if (a.kind() == ofFormatArg::Kind::Pointer)
            out = reinterpret_cast<std::uintptr_t>(a.pointer());
        else if (a.kind() == ofFormatArg::Kind::Text)
            return false;
        else
            out = static_cast<std::uintptr_t>(a.asUnsigned());
        ++m_next;
        return true;
    }
    // No argument kind fits these, so they take nothing.
    void skipFloating(Length) { }
    void skipPointer() { }

private:
    // Looks at the next argument without taking it; the caller moves `m_next` once it has read the
    // value. Null means that the list is used up or that the next argument is no integer.
    const ofFormatArg* integer() const
    {
        if (m_next >= m_args.size())
            return nullptr;
        const ofFormatArg& a = m_args[m_next];
        if (a.kind() != ofFormatArg::Kind::Signed && a.kind() != ofFormatArg::Kind::Unsigned)
            return nullptr;
        return &a;
    }
    static long long narrowSigned(long long v, Length length)
    {
        switch (length) {
        case Length::None:
            return static_cast<int>(v);
        case Length::Short:
            return static_cast<short>(v);
        case Length::Char:
            return static_cast<signed char>(v);
        case Length::Long:
            return static_cast<long>(v);
        case Length::Size:
            return static_cast<SignedSize>(v);
        case Length::Max:
            return static_cast<std::intmax_t>(v);
        case Length::Ptrdiff:
            return static_cast<std::ptrdiff_t>(v);
        case Length::LongLong:
        case Length::LongDouble:
            return v;
        }
        return v;
    }
    static unsigned long long narrowUnsigned(unsigned long long v, Length length)
    {
        switch (length) {
        case Length::None:
            return static_cast<unsigned>(v);
        case Length::Short:
            return static_cast<unsigned short>(v);
        case Length::Char:
            return static_cast<unsigned char>(v);
        case Length::Long:
            return static_cast<unsigned long>(v);
        case Length::Size:
            return static_cast<std::size_t>(v);
        case Length::Max:
            return static_cast<std::uintmax_t>(v);
        case Length::Ptrdiff:
            return static_cast<UnsignedPtrdiff>(v);
        case Length::LongLong:
        case Length::LongDouble:
            return v;
        }
        return v;
    }

    std::span<const ofFormatArg> m_args;
    std::size_t m_next = 0;
    bool m_mismatch = false;
};

void pad(std::string& out, std::size_t count, char c)
{
    out.append(count, c);
}

// Writes `body` (already holding any sign or prefix in `head`) into its field.
void emitField(std::string& out, const Conversion& conv, std::string_view head, std::string_view body, bool zeroPad)
{
    // The width is a minimum, and the comparison below keeps the subtraction from wrapping when
    // the text is longer. For width 6, head "-" and body "42" the three layouts are "-42   ",
    // "-00042" and "   -42"; `left` wins over zero padding.
    const std::size_t length = head.size() + body.size();
    const std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
    const std::size_t fill = width > length ? width - length : 0;
    if (conv.left) {
        out.append(head);
        out.append(body);
        pad(out, fill, ' ');
    } else if (zeroPad) {
        out.append(head);
        pad(out, fill, '0');
        out.append(body);
    } else {
        pad(out, fill, ' ');
        out.append(head);
        out.append(body);
    }
}

void emitInteger(std::string& out, const Conversion& conv, char conversion, bool negative, unsigned long long magnitude)
{
    // Letters other than o, x and X print in base 10, so callers map D, U and O to their small
    // forms first.
    unsigned base = 10;
    const char* digitSet = "0123456789abcdef";
    if (conversion == 'o')
        base = 8;
    else if (conversion == 'x' || conversion == 'X')
        base = 16;
    if (conversion == 'X')
        digitSet = "0123456789ABCDEF";

    char buffer[72];
    std::size_t n = 0;
    // The lowest digit comes out first, hence the reversal below. 0 yields no digits at all; the
    // default precision of 1 then makes it "0", while "%.0d" prints nothing.
    for (unsigned long long v = magnitude; v != 0; v /= base)
        buffer[n++] = digitSet[v % base];
    std::string digits(buffer, n);
    std::reverse(digits.begin(), digits.end());

    const std::size_t precision = conv.precision >= 0 ? static_cast<std::size_t>(conv.precision) : 1;
    if (digits.size() < precision)
        digits.insert(0, precision - digits.size(), '0');
    // The '#' adds a zero only where none leads already: "%#.0o" prints 0 as "0", and "%#.5o" of 8
    // stays "00010".
    if (base == 8 && conv.alt && (digits.empty() || digits[0] != '0'))
        digits.insert(0, 1, '0');

    // Sign and prefix stay apart from the digits so that zero padding can go between them: "%05d"
    // of -42 gives "-0042".
    std::string head;
    if (conversion == 'd' || conversion == 'i') {
        if (negative)
            head = "-";
        else if (conv.plus)
            head = "+";
        else if (conv.blank)
            head = " ";
    } else if (base == 16 && conv.alt && magnitude != 0) {
        head = conversion == 'X' ? "0X" : "0x";
    }
    // An explicit precision cancels the zero flag: "%08.3d" of 5 gives five blanks and "005".
    emitField(out, conv, head, digits, conv.zero && !conv.left && conv.precision < 0);
}

// Copies plain text up to each '%', then parses flags, width, precision, length and letter in that
// order and asks `args` for the value. When `args` refuses one, the conversion is copied as
// written and reported through mismatch. VaArgs and CheckedArgs share no base class, so a member
// called here has to exist in both under the same name.
template <typename Args> void formatWith(std::string& out, const char* format, Args& args)
{
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            if (!next) {
                out.append(p);
                return;
            }
            out.append(p, static_cast<std::size_t>(next - p));
            p = next;
            continue;
        }
        const char* specStart = p++;
        Conversion conv;
        bool ok = true;

        // Flags may come in any order and repeat. The apostrophe is accepted and has no effect.
        for (;; ++p) {
            if (*p == '-')
                conv.left = true;
            else if (*p == '+')
                conv.plus = true;
            else if (*p == ' ')
                conv.blank = true;
            else if (*p == '#')
                conv.alt = true;
            else if (*p == '0')
                conv.zero = true;
            else if (*p != '\'')
                break;
        }
        if (*p == '*') {
            ++p;
            int w = 0;
            ok = ok && args.starInt(w);
            if (w < 0) {
                conv.left = true;
                // -6 means width 6, left-aligned. INT_MIN has no positive counterpart, so it
                // becomes INT_MAX instead of overflowing.
                w = w == INT_MIN ? INT_MAX : -w;
            }
            conv.width = w;
        } else {
            while (*p >= '0' && *p <= '9') {
                // Capping after each digit keeps the next multiplication within int: 1000000 * 10
                // + 9 still fits.
                conv.width = std::min(conv.width * 10 + (*p - '0'), 1000000);
                ++p;
            }
        }
        if (*p == '.') {
            ++p;
            // A dot with no digits means precision 0, as in "%.s", which prints no text.
            conv.precision = 0;
            if (*p == '*') {
                ++p;
                int prec = 0;
                ok = ok && args.starInt(prec);
                conv.precision = prec < 0 ? -1 : prec;
            } else {
                while (*p >= '0' && *p <= '9') {
                    conv.precision = std::min(conv.precision * 10 + (*p - '0'), 1000000);
                    ++p;
                }
            }
        }
        // The doubled letters are tested inside the single ones, so "hh" is not read as "h"
        // followed by an unknown conversion 'h'.
        if (*p == 'h') {
            ++p;
            conv.length = Length::Short;
            if (*p == 'h') {
                ++p;
                conv.length = Length::Char;
            }
        } else if (*p == 'l') {
            ++p;
            conv.length = Length::Long;
            if (*p == 'l') {
                ++p;
                conv.length = Length::LongLong;
            }
        } else if (*p == 'z') {
            ++p;
            conv.length = Length::Size;
        } else if (*p == 'j') {
            ++p;
            conv.length = Length::Max;
        } else if (*p == 't') {
            ++p;
            conv.length = Length::Ptrdiff;
        } else if (*p == 'L') {
            ++p;
            conv.length = Length::LongDouble;
        }

        const char conversion = *p;
        // This test has to come before p moves on, or the loop would read past the closing zero.
        // "50%" ends here and comes out unchanged.
        if (conversion == '\0') {
            // A format that ends inside a conversion: keep what was written.
            args.mismatch();
            out.append(specStart);
            return;
        }
        ++p;
        // A '*' found no integer, so the value itself is not asked for and stays for the next
        // conversion.
        if (!ok) {
            args.mismatch();
            out.append(specStart, static_cast<std::size_t>(p - specStart));
            continue;
        }

        switch (conversion) {
        case 'd':
        case 'i':
        case 'D': {
            long long v = 0;
            // D, U and O are the long forms of d, u and o and override any length written.
            if (!args.signedInt(conversion == 'D' ? Length::Long : conv.length, v)) {
                ok = false;
                break;
            }
            const bool negative = v < 0;
            // Negating as unsigned also works for the lowest long long, whose positive counterpart
            // does not fit the signed type.
            const unsigned long long magnitude =
                negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            emitInteger(out, conv, conversion == 'D' ? 'd' : conversion, negative, magnitude);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'U':
        case 'O': {
            const bool isLong = conversion == 'U' || conversion == 'O';
            unsigned long long v = 0;
            if (!args.unsignedInt(isLong ? Length::Long : conv.length, v)) {
                ok = false;
                break;
            }
            const char c = conversion == 'U' ? 'u' : (conversion == 'O' ? 'o' : conversion);
            emitInteger(out, conv, c, false, v);
            break;
        }
        case 'c': {
            int v = 0;
            if (!args.character(v)) {
                ok = false;
                break;
            }
            const char c = static_cast<char>(static_cast<unsigned char>(v));
            emitField(out, conv, {}, std::string_view(&c, 1), false);
            break;
        }
        case 's': {
            std::string_view s;
            if (!args.text(s)) {
                ok = false;
                break;
            }
            // Precision counts bytes, not characters: "%.2s" of "abc" gives "ab".
            if (conv.precision >= 0 && s.size() > static_cast<std::size_t>(conv.precision))
                s = s.substr(0, static_cast<std::size_t>(conv.precision));
            emitField(out, conv, {}, s, false);
            break;
        }
        case 'p': {
            std::uintptr_t v = 0;
            if (!args.pointer(v)) {
                ok = false;
                break;
            }
            Conversion hex = conv;
            hex.alt = false;
            hex.precision = -1;
            hex.zero = false;
            std::string digits;
            // The digits are made with a default Conversion so that the width is applied once, by
            // emitField, around prefix and digits together. An address of 0 prints as "0x0".
            emitInteger(digits, Conversion{}, 'x', false, v);
            emitField(out, hex, "0x", digits, false);
            break;
        }
        case '%':
            // No argument is taken, and flags or width are dropped: "%5%" gives a single '%'.
            out.push_back('%');
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // Floating point is not printed: the letter alone.
            args.skipFloating(conv.length);
            // VaArgs has taken the double, so the next read is in step: "%f %d" with 1.5 and 7
            // gives "f 7". CheckedArgs takes nothing and records a misfit.
            args.mismatch();
            out.push_back(conversion);
            break;
        case 'n':
            // Nothing is ever written through the pointer.
            args.skipPointer();
            args.mismatch();
            out.push_back(conversion);
            break;
        default:
            // Floating point and unknown conversions: the letter alone, no argument taken.
            args.mismatch();
            out.push_back(conversion);
            break;
        }
        // The cases above leave `ok` false without having written anything, so the conversion
        // appears once, as written: "%d items" without arguments stays "%d items".
        if (!ok) {
            args.mismatch();
            out.append(specStart, static_cast<std::size_t>(p - specStart));
        }
    }
}

} // namespace

std::string ofFormatString(const char* format, ...)
{
    std::string out;
    if (!format)
        return out;
    va_list args;
    va_start(args, format);
    VaArgs source(args);
    formatWith(out, format, source);
    va_end(args);
    return out;
}

std::string ofFormatStringV(const char* format, va_list args)
{
    std::string out;
    if (!format)
        return out;
    VaArgs source(args);
    formatWith(out, format, source);
    if (out.size() > kFormatBufferLimit)
        out.resize(kFormatBufferLimit);
    return out;
}

std::string ofFormatStringArgs(const char* format, std::span<const ofFormatArg> args)
{
    std::string out;
    if (!format)
        return out;
    CheckedArgs source(args);
    formatWith(out, format, source);
    if (!source.fits()) {
        // Once per text: the same bad translation may be formatted every frame.
        static std::mutex lock;
        // Shared by all threads, hence the lock, and kept for the whole run. The key is the format
        // alone, so the same text with other arguments is not logged again.
        static std::set<std::string> reported;
        // The lock is held during ofLog, and a thread must not lock a std::mutex it already holds:
        // ofLog must not pass a misfitting text through this function.
        std::lock_guard guard(lock);
        if (reported.insert(format).second)
            ofLog(OF_ERROR,
                  "Format \"%s\" does not fit its %zu argument(s); the conversions without one are shown as written",
                  format, args.size());
    }
    return out;
}
