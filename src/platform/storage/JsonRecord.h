#pragma once
// JsonRecord: JSON text for plain records, fields in declaration order.
//
// A record lists its fields once, in order, and that list serves both directions:
//     template <class V> void fields(V& v) { v("UserCoins", UserCoins); v("sound", sound); }
// write() pretty-prints an ordered object (indent 2); the same record always gives the same text, and a
// float is written in the shortest form that reads back to the same float (0.11f gives 0.11).
// read() overwrites only the fields present in the text (a list is replaced whole) and ignores unknown
// keys. It checks every present field before assigning any, so on an error the record is unchanged.
// Supported field types: int (32 bits), float, double, bool, std::string and std::vector of bool, int,
// float or std::string. A float that is not finite has no JSON form and is written as null.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class JsonRecord {
public:
    template <class R>
    static std::string write(const R& record) {
        Writer writer;
        // fields() is shared with reading, so it takes the record non-const; the writer only reads.
        const_cast<R&>(record).fields(writer);
        return writer.text();
    }

    // nullopt on success, else the fault: "not valid JSON at byte 12", "UserCoins: expected an integer,
    // got \"abc\"". The caller adds the file name.
    template <class R>
    static std::optional<std::string> read(R& record, std::string_view text) {
        Reader reader;
        if (auto error = reader.parse(text)) return error;
        std::optional<std::string> error;
        auto check = [&](const char* key, auto& field) {
            if (error || !reader.has(key)) return;
            std::remove_reference_t<decltype(field)> value{};
            error = reader.get(key, value);
        };
        record.fields(check);
        if (error) return error;
        auto assign = [&](const char* key, auto& field) {
            if (!reader.has(key)) return;
            std::remove_reference_t<decltype(field)> value{};
            reader.get(key, value);
            field = std::move(value);
        };
        record.fields(assign);
        return std::nullopt;
    }

    // Builds one ordered JSON object; keys appear in the order they are added.
    class Writer {
    public:
        Writer();
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        template <class T>
        void operator()(const char* key, const T& value) {
            add(key, value);
        }
        void add(std::string_view key, int value);
        void add(std::string_view key, float value);
        void add(std::string_view key, double value);
        void add(std::string_view key, bool value);
        void add(std::string_view key, const std::string& value);
        void add(std::string_view key, const std::vector<bool>& value);
        void add(std::string_view key, const std::vector<int>& value);
        void add(std::string_view key, const std::vector<float>& value);
        void add(std::string_view key, const std::vector<std::string>& value);
        // A C string would silently become a bool.
        void add(std::string_view key, const char* value) = delete;

        std::string text() const;

    private:
        struct Impl;
        std::unique_ptr<Impl> impl_;
    };

    // Reads one JSON object and converts its values with range and type checks.
    class Reader {
    public:
        Reader();
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        // nullopt when the text is a JSON object, else the fault.
        std::optional<std::string> parse(std::string_view text);
        bool has(std::string_view key) const;
        std::vector<std::string> keys() const;

        // nullopt and `out` set when the key holds a value of the right type, else the fault, naming the key.
        std::optional<std::string> get(std::string_view key, int& out) const;
        std::optional<std::string> get(std::string_view key, float& out) const;
        std::optional<std::string> get(std::string_view key, double& out) const;
        std::optional<std::string> get(std::string_view key, bool& out) const;
        std::optional<std::string> get(std::string_view key, std::string& out) const;
        std::optional<std::string> get(std::string_view key, std::vector<bool>& out) const;
        std::optional<std::string> get(std::string_view key, std::vector<int>& out) const;
        std::optional<std::string> get(std::string_view key, std::vector<float>& out) const;
        std::optional<std::string> get(std::string_view key, std::vector<std::string>& out) const;

    private:
        struct Impl;
        std::unique_ptr<Impl> impl_;
    };
};
