// The system area of the program.
namespace arap {
}
