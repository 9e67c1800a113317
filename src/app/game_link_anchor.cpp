// Keeps the game library non-empty while a build holds no scene scripts yet.
namespace gw::detail {
int gameLinkAnchor = 0;
}
