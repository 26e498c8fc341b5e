// The desktop's texture and scene commands around the compose operations: the texture size box,
// the file dialogs and the messages. Every refusal is shown in the application's message box and
// leaves the texture or document as it was.
#pragma once

class SoSeparator;
class SoTexture2;

// Create Texture: the texture size box (opened with 0 and 0), 50 to 1000 background files, and
// a texture photographed from them into texture.
void askAndCreateTexture(SoTexture2* texture);

// Load Texture: a picture file of any format the image library reads into texture.
void askAndLoadTexture(SoTexture2* texture);

// The composed scene of a new document, into its empty root: the setting nodes, the texture
// size box (its values are not used: every texture of a scene is 512 x 512), the background
// files, the foreground file, and the 22 embryos with the progress bar "creating scence ...".
// False, after its message, when the user cancels or a file cannot be read.
bool askAndComposeScene(SoSeparator& root);
