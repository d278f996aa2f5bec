// The attachments area of the program.
namespace arap {
}
