// Keeps the game library non-empty while its modules grow.
namespace novel { int gameLibraryAnchor = 0; }
