/*
 * Lets the user pick an audio file and makes it the source; no choice changes nothing.
 */
#include "Vantro/Model/AppModel.h"

namespace Vantro {

void AppModel::openAudioFile()
{
    if (!panels.openAudioFile)
        return;
    if (auto url = panels.openAudioFile(tr("Choose an audio file to play into the scope (silently, looping).").toStdString()))
        selectSource(InputSource::file(*url));
}

} // namespace Vantro
