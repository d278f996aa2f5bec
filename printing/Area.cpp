// The printing area of the program.
namespace arap {
}
