#include "report/letter_file_writer.hpp"

#include "core/failure.hpp"
#include "core/shortened.hpp"
#include "report/output_file.hpp"

namespace {

constexpr std::size_t flush_threshold = 1 << 16;

bool writable_name(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

// An output written through the replacing writer: the text goes out in
// blocks, and the file replaces an earlier one of its name only when whole.
class ReplacedText : public TextSink {
public:
    // what: the file's part in messages ("letter file").
    ReplacedText(const std::string& what, const std::string& name, FileIdentity input) : file_(what)
    {
        file_.open(name, input);
    }

    void write(std::string_view text) override
    {
        buffer_.append(text);
        if (buffer_.size() >= flush_threshold) {
            file_.write(buffer_);
            buffer_.clear();
        }
    }

    void finish()
    {
        file_.write(buffer_);
        buffer_.clear();
        file_.finish();
    }

private:
    OutputFile file_;
    std::string buffer_;
};

}  // namespace

std::string letter_file_problem(const GenotypeData& data)
{
    for (int k = 1; k <= data.locus_count(); ++k)
        if (!writable_name(data.names[static_cast<std::size_t>(k)]))
            return "the locus name '" + data.names[static_cast<std::size_t>(k)] +
                   "' holds a blank or a control byte, which a letter file cannot hold in a name";
    if (data.has_individual_names())
        for (int i = 1; i <= data.individual_count; ++i)
            if (!writable_name(data.individual_names[static_cast<std::size_t>(i)]))
                return "the individual name '" + data.individual_names[static_cast<std::size_t>(i)] +
                       "' holds a blank or a control byte, which a letter file cannot hold in a name";
    for (int k = 1; k <= data.locus_count(); ++k)
        for (int letter = 0; letter < data.labels.labelled_count(k); ++letter)
            for (const char c : data.labels.label(k, letter))
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    return "a label of locus '" + data.names[static_cast<std::size_t>(k)] +
                           "' holds a control byte, which the labels table cannot hold";
    return {};
}

void write_letter_file(const GenotypeData& data, TextSink& out)
{
    std::string line;
    // The first bytes of a letter file tell its encoding: a UTF-8
    // byte-order mark is dropped, a UTF-16 one refused. A first locus name
    // that begins with such bytes (a marker so named in the middle of a
    // table) would be read otherwise; every mark begins with a byte past
    // ASCII, and a blank before such a name keeps it as it is.
    if (data.locus_count() > 0 && !data.names[1].empty() && static_cast<unsigned char>(data.names[1][0]) >= 0x80)
        line += ' ';
    for (int k = 1; k <= data.locus_count(); ++k) {
        if (k > 1)
            line += ' ';
        line += data.names[static_cast<std::size_t>(k)];
    }
    line += '\n';
    out.write(line);
    const int loci = data.locus_count();
    for (int i = 1; i <= data.individual_count; ++i) {
        line.clear();
        if (data.has_individual_names()) {
            line += data.individual_names[static_cast<std::size_t>(i)];
            line += ' ';
        }
        const char* row = data.genotypes[i].data();
        for (int k = 0; k < loci; ++k) {
            if (k > 0)
                line += ' ';
            line.append(row + 4 * static_cast<std::ptrdiff_t>(k), 4);
        }
        if (data.column_count > 4 * loci) {
            line += ' ';
            line.append(row + 4 * static_cast<std::ptrdiff_t>(loci),
                        static_cast<std::size_t>(data.column_count - 4 * loci));
        }
        line += '\n';
        out.write(line);
    }
}

void write_labels_table(const GenotypeData& data, TextSink& out)
{
    out.write("locus\tallele\tlabel\n");
    std::string line;
    for (int k = 1; k <= data.locus_count(); ++k) {
        const int labelled = data.labels.labelled_count(k);
        for (int letter = 0; letter < labelled; ++letter) {
            line = data.names[static_cast<std::size_t>(k)];
            line += '\t';
            line += letter_text(letter);
            line += '\t';
            line += data.labels.label(k, letter);
            line += '\n';
            out.write(line);
        }
    }
}

std::string labels_file_name(const std::string& out) { return out + ".labels.tsv"; }

void write_converted(const GenotypeData& data, const std::string& out, FileIdentity input)
{
    if (const std::string problem = letter_file_problem(data); !problem.empty())
        throw Failure(exit_status::input_problem, "fourfold: " + shortened(out) + ": cannot write the letter file: " + problem);
    // Both files are prepared before either is written, and each is put in
    // place only when complete.
    ReplacedText letters("letter file", out, input);
    ReplacedText labels("labels table", labels_file_name(out), input);
    write_letter_file(data, letters);
    write_labels_table(data, labels);
    letters.finish();
    labels.finish();
}
