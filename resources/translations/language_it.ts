<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>Informazioni su Strativa</translation>
    </message>
    <message>
        <source>Trellion version 1.0.0</source>
        <translation>Trellion versione 1.0.0</translation>
    </message>
    <message>
        <source>For any problems or feedback, please contact</source>
        <translation>Per qualsiasi problema o suggerimento, contattate</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>KeepAlive</name>
    <message>
        <source>Printing</source>
        <translation>Stampa in corso</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Resin volume</source>
        <translation>Volume di resina</translation>
    </message>
    <message>
        <source>Resin cost</source>
        <translation>Costo della resina</translation>
    </message>
    <message>
        <source>Elapsed</source>
        <translation>Trascorso</translation>
    </message>
    <message>
        <source>Finish at</source>
        <translation>Fine alle</translation>
    </message>
    <message>
        <source>Strativa</source>
        <translation>Strativa</translation>
    </message>
    <message>
        <source>Models</source>
        <translation>Modelli</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Bed Configuration</source>
        <translation>Configurazione piatto</translation>
    </message>
    <message>
        <source>Position (mm)</source>
        <translation>Posizione (mm)</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>Azzera rotazione</translation>
    </message>
    <message>
        <source>Spin</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>Scale factor</source>
        <translation>Fattore di scala</translation>
    </message>
    <message>
        <source>Apply Changes</source>
        <translation>Applica modifiche</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Lunghezza</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>Massa</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>cm³</source>
        <translation>cm³</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Superficie</translation>
    </message>
    <message>
        <source>cm²</source>
        <translation>cm²</translation>
    </message>
    <message>
        <source>Triangles</source>
        <translation>Triangoli</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>Resina</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>Costo</translation>
    </message>
    <message>
        <source>€</source>
        <translation>€</translation>
    </message>
    <message>
        <source>Slicing</source>
        <translation>Sezionamento</translation>
    </message>
    <message>
        <source>Z slicing increment (µm)</source>
        <translation>Incremento Z (µm)</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Cavo</translation>
    </message>
    <message>
        <source>Line thickness</source>
        <translation>Spessore linea</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Seziona</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Svuota</translation>
    </message>
    <message>
        <source>Go to Calibration </source>
        <translation>Vai alla calibrazione </translation>
    </message>
    <message>
        <source>Scan Printer</source>
        <translation>Cerca stampante</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Stampante</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Porta:</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>Connetti stampante</translation>
    </message>
    <message>
        <source>State:</source>
        <translation>Stato:</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>OFFLINE</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Giù</translation>
    </message>
    <message>
        <source>Back to 3D</source>
        <translation>Torna al 3D</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibrazione</translation>
    </message>
    <message>
        <source>Auto Calibration</source>
        <translation>Calibrazione automatica</translation>
    </message>
    <message>
        <source>Reset Calibration</source>
        <translation>Azzera calibrazione</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Mostra griglia</translation>
    </message>
    <message>
        <source>Hide Grid</source>
        <translation>Nascondi griglia</translation>
    </message>
    <message>
        <source>Show Advanced Settings</source>
        <translation>Mostra impostazioni avanzate</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Impostazioni avanzate</translation>
    </message>
    <message>
        <source>Value +/-  (zoom 0.01X, Offset 1X, rotation 0.5):</source>
        <translation>Valore +/-  (zoom 0.01X, offset 1X, rotazione 0.5):</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Offset X</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation>Offset Y</translation>
    </message>
    <message>
        <source>Go to Printing</source>
        <translation>Vai alla stampa</translation>
    </message>
    <message>
        <source>Layer Package</source>
        <translation>Pacchetto di strati</translation>
    </message>
    <message>
        <source>Load .zyl file</source>
        <translation>Carica file .zyl</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Object Name</source>
        <translation>Nome oggetto</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>Spessore strato</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Frame time</source>
        <translation>Tempo strato</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Avanzamento</translation>
    </message>
    <message>
        <source>frame 0 of 0</source>
        <translation>strato 0 di 0</translation>
    </message>
    <message>
        <source>Remaining time</source>
        <translation>Tempo rimanente</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Estimated time</source>
        <translation>Tempo stimato</translation>
    </message>
    <message>
        <source>Start Printing</source>
        <translation>Avvia stampa</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Estrai</translation>
    </message>
    <message>
        <source>Print Settings</source>
        <translation>Impostazioni di stampa</translation>
    </message>
    <message>
        <source>Layer curing time (ms)</source>
        <translation>Tempo di cura strato (ms)</translation>
    </message>
    <message>
        <source>Add Base</source>
        <translation>Aggiungi base</translation>
    </message>
    <message>
        <source>Up/Down Movement</source>
        <translation>Movimento su/giù</translation>
    </message>
    <message>
        <source>Stop Servo</source>
        <translation>Ferma servo</translation>
    </message>
    <message>
        <source>Pre Movement Waiting Time</source>
        <translation>Attesa prima del movimento</translation>
    </message>
    <message>
        <source>Post Movement Waiting Time</source>
        <translation>Attesa dopo il movimento</translation>
    </message>
    <message>
        <source>Make Gradients</source>
        <translation>Genera sfumature</translation>
    </message>
    <message>
        <source>Apply Gradients</source>
        <translation>Applica sfumature</translation>
    </message>
    <message>
        <source>Curing Time Specialization Table:</source>
        <translation>Tabella dei tempi di polimerizzazione:</translation>
    </message>
    <message>
        <source>Add Row</source>
        <translation>Aggiungi riga</translation>
    </message>
    <message>
        <source>Reset table</source>
        <translation>Azzera tabella</translation>
    </message>
    <message>
        <source>First 3 at 3x curing time</source>
        <translation>Primi 3 a tempo triplo</translation>
    </message>
    <message>
        <source>Test Layers</source>
        <translation>Prova strati</translation>
    </message>
    <message>
        <source>Back to Calibration</source>
        <translation>Torna alla calibrazione</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Load Scene</source>
        <translation>Carica scena</translation>
    </message>
    <message>
        <source>Save Scene</source>
        <translation>Salva scena</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>Vuoi davvero uscire?</translation>
    </message>
    <message>
        <source>Remember to SHUTDOWN videoprojector or it will destroy the resin</source>
        <translation>Ricordati di SPEGNERE il videoproiettore, altrimenti la resina si rovinerà</translation>
    </message>
    <message>
        <source>Please wait ... long operation</source>
        <translation>Attendere ... operazione lunga</translation>
    </message>
    <message>
        <source>No projector detected!</source>
        <translation>Nessun proiettore rilevato!</translation>
    </message>
    <message>
        <source>Seems Projector resolution isn&apos;t 1920x1080. Please fix it.</source>
        <translation>Sembra che la risoluzione del proiettore non sia 1920x1080. Correggila, per favore.</translation>
    </message>
    <message>
        <source>Printer not connected!</source>
        <translation>Stampante non connessa!</translation>
    </message>
    <message>
        <source>Object don&apos;t loaded! Can&apos;t make gradients.</source>
        <translation>Nessun oggetto caricato! Impossibile generare le sfumature.</translation>
    </message>
    <message>
        <source>Gradients not generated or corrupted. Please click &quot;Make Gradients&quot; button</source>
        <translation>Sfumature non generate o danneggiate. Premi il pulsante &quot;Genera sfumature&quot;</translation>
    </message>
    <message>
        <source>Current language switched to %1</source>
        <translation>Lingua attuale impostata su %1</translation>
    </message>
    <message>
        <source>Bed configuration</source>
        <translation>Configurazione piatto</translation>
    </message>
    <message>
        <source>ONLINE</source>
        <translation>ONLINE</translation>
    </message>
    <message>
        <source>CONNECTED</source>
        <translation>CONNESSA</translation>
    </message>
    <message>
        <source>READY TO CALIBRATE</source>
        <translation>PRONTA PER LA CALIBRAZIONE</translation>
    </message>
    <message>
        <source>READY TO PRINT</source>
        <translation>PRONTA PER LA STAMPA</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Riprendi</translation>
    </message>
    <message>
        <source>Reposition</source>
        <translation>Riposiziona</translation>
    </message>
    <message>
        <source>Lets you load a previously created bed configuration.</source>
        <translation>Permette di caricare una configurazione del piatto creata in precedenza.</translation>
    </message>
    <message>
        <source>Lets you specify the 3D model(s) you want to print.</source>
        <translation>Permette di indicare il modello o i modelli 3D da stampare.</translation>
    </message>
    <message>
        <source>Lets you specify the 3D model you want to print.</source>
        <translation>Permette di indicare il modello 3D da stampare.</translation>
    </message>
    <message>
        <source>Lets you remove the specified 3D model.</source>
        <translation>Permette di rimuovere il modello 3D selezionato.</translation>
    </message>
    <message>
        <source>Lets you apply all the changes of the manipulated model.</source>
        <translation>Permette di applicare tutte le modifiche apportate al modello.</translation>
    </message>
    <message>
        <source>Lets you display the cost of the selected object(s) given the specified resin.</source>
        <translation>Mostra il costo dell&apos;oggetto o degli oggetti selezionati con la resina indicata.</translation>
    </message>
    <message>
        <source>Lets you specify the print resolution (in microns!).</source>
        <translation>Permette di indicare la risoluzione di stampa (in micron!).</translation>
    </message>
    <message>
        <source>Lets you print an hollow object.</source>
        <translation>Permette di stampare un oggetto cavo.</translation>
    </message>
    <message>
        <source>Once you&apos;ve loaded the model, this control starts the slicing process.</source>
        <translation>Dopo aver caricato il modello, questo comando avvia il sezionamento.</translation>
    </message>
    <message>
        <source>Lets you connect to the external projector. Generates a black screen to avoid resin&apos;s reaction.</source>
        <translation>Permette di collegarsi al proiettore esterno. Genera uno schermo nero per evitare che la resina reagisca.</translation>
    </message>
    <message>
        <source>Lets you project the grid which will need to match the one engraved on the printing bed.</source>
        <translation>Permette di proiettare la griglia, che dovrà coincidere con quella incisa sul piatto di stampa.</translation>
    </message>
    <message>
        <source>Lets you hide the grid (optional).</source>
        <translation>Permette di nascondere la griglia (facoltativo).</translation>
    </message>
    <message>
        <source>Lets you specify the magnifying factor by which you want to expand or restrict the projected grid.</source>
        <translation>Permette di indicare il fattore con cui ingrandire o rimpicciolire la griglia proiettata.</translation>
    </message>
    <message>
        <source>Lets you enlarge the grid by the previously chosen factor.</source>
        <translation>Permette di ingrandire la griglia del fattore scelto.</translation>
    </message>
    <message>
        <source>Lets you restrict the grid by the previously chosen factor.</source>
        <translation>Permette di rimpicciolire la griglia del fattore scelto.</translation>
    </message>
    <message>
        <source>Lets you reset the grid dimensions to the original ones.</source>
        <translation>Permette di riportare la griglia alle dimensioni originali.</translation>
    </message>
    <message>
        <source>Lets you scan all the USB ports looking for one or more Trellions.</source>
        <translation>Permette di cercare una o più Trellion su tutte le porte USB.</translation>
    </message>
    <message>
        <source>Lists the USB ports to which one or more Trellions are connected.</source>
        <translation>Elenca le porte USB a cui sono collegate una o più Trellion.</translation>
    </message>
    <message>
        <source>Attempts to retrieve a connection with the Trellion.</source>
        <translation>Tenta di stabilire la connessione con la Trellion.</translation>
    </message>
    <message>
        <source>Lets you move the printing bed down by a step. Used to move the bed to the home position.</source>
        <translation>Permette di abbassare il piatto di stampa di un passo. Serve a portare il piatto in posizione iniziale.</translation>
    </message>
    <message>
        <source>Lets you move the printing bed up by a step. Used to move the bed to the home position.</source>
        <translation>Permette di alzare il piatto di stampa di un passo. Serve a portare il piatto in posizione iniziale.</translation>
    </message>
    <message>
        <source>Lets you specify the .zyl file you previously created.</source>
        <translation>Permette di indicare il file .zyl creato in precedenza.</translation>
    </message>
    <message>
        <source>Gives you a layers&apos; preview of the selected .zyl file.</source>
        <translation>Mostra un&apos;anteprima degli strati del file .zyl selezionato.</translation>
    </message>
    <message>
        <source>Slide this control to watch a preview of the frames that will be printed.</source>
        <translation>Trascina questo cursore per vedere un&apos;anteprima degli strati che verranno stampati.</translation>
    </message>
    <message>
        <source>Shows a preview of the selected .zyl file.</source>
        <translation>Mostra un&apos;anteprima del file .zyl selezionato.</translation>
    </message>
    <message>
        <source>Lets you select the exposure time of the base frame.</source>
        <translation>Permette di scegliere il tempo di esposizione dello strato di base.</translation>
    </message>
    <message>
        <source>Lets you select the exposure time of each frame.</source>
        <translation>Permette di scegliere il tempo di esposizione di ogni strato.</translation>
    </message>
    <message>
        <source>Lets you add a supporting honeycomb base to your objects.</source>
        <translation>Permette di aggiungere agli oggetti una base di supporto a nido d&apos;ape.</translation>
    </message>
    <message>
        <source>Specify how many milliseconds to wait before the engine movement.</source>
        <translation>Indica quanti millisecondi attendere prima del movimento del motore.</translation>
    </message>
    <message>
        <source>Specify how many milliseconds to wait after the engine movement.</source>
        <translation>Indica quanti millisecondi attendere dopo il movimento del motore.</translation>
    </message>
    <message>
        <source>Lets the printing bed move deeply into the resin between each frame. Improves the quality but slows down the print.</source>
        <translation>Fa immergere a fondo il piatto di stampa nella resina tra uno strato e l&apos;altro. Migliora la qualità ma rallenta la stampa.</translation>
    </message>
    <message>
        <source>Once you&apos;ve loaded the print configuration, this control starts the printing process.</source>
        <translation>Dopo aver caricato la configurazione di stampa, questo comando avvia la stampa.</translation>
    </message>
    <message>
        <source>Shows more advanced printing settings.</source>
        <translation>Mostra altre impostazioni di stampa avanzate.</translation>
    </message>
    <message>
        <source>Lets you watch a harmless preview of the print on the printing bed.</source>
        <translation>Permette di vedere sul piatto di stampa un&apos;anteprima innocua della stampa.</translation>
    </message>
    <message>
        <source>Shows the progress of each frame.</source>
        <translation>Mostra l&apos;avanzamento di ogni strato.</translation>
    </message>
    <message>
        <source>Shows the progress of the entire printing process.</source>
        <translation>Mostra l&apos;avanzamento dell&apos;intera stampa.</translation>
    </message>
    <message>
        <source>Lets you pause the printing process. You will be able to resume the print by clicking again.</source>
        <translation>Permette di mettere in pausa la stampa. Potrai riprenderla facendo di nuovo clic.</translation>
    </message>
    <message>
        <source>Lets you check the status of the print by emerging the printing bed.</source>
        <translation>Permette di controllare lo stato della stampa facendo emergere il piatto di stampa.</translation>
    </message>
    <message>
        <source>Lets you interrupt the printing process. Warning: the print will be unrecoverable!</source>
        <translation>Permette di interrompere la stampa. Attenzione: la stampa non potrà essere recuperata!</translation>
    </message>
    <message>
        <source>Proceed to the next phase: calibration.</source>
        <translation>Passa alla fase successiva: calibrazione.</translation>
    </message>
    <message>
        <source>Proceed to the next phase: printing.</source>
        <translation>Passa alla fase successiva: stampa.</translation>
    </message>
    <message>
        <source>Proceed to the previous phase: calibration.</source>
        <translation>Torna alla fase precedente: calibrazione.</translation>
    </message>
    <message>
        <source>Proceed to the previous phase: model load.</source>
        <translation>Torna alla fase precedente: caricamento del modello.</translation>
    </message>
    <message>
        <source>Start Layer (Incl.)</source>
        <translation>Strato iniziale (incl.)</translation>
    </message>
    <message>
        <source>End Layer (Incl.)</source>
        <translation>Strato finale (incl.)</translation>
    </message>
    <message>
        <source>Frame Time (ms)</source>
        <translation>Tempo strato (ms)</translation>
    </message>
    <message>
        <source>Loading .stl file</source>
        <translation>Caricamento del file .stl</translation>
    </message>
    <message>
        <source>Object models (*.stl)</source>
        <translation>Modelli di oggetti (*.stl)</translation>
    </message>
    <message>
        <source>The .stl file you provided is corrupted and therefore cannot be printed!</source>
        <translation>Il file .stl indicato è danneggiato e non può quindi essere stampato!</translation>
    </message>
    <message>
        <source>File %1 loaded!</source>
        <translation>File %1 caricato!</translation>
    </message>
    <message>
        <source>Show advanced settings</source>
        <translation>Mostra impostazioni avanzate</translation>
    </message>
    <message>
        <source>Hide advanced settings</source>
        <translation>Nascondi impostazioni avanzate</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>strato %1 di %2</translation>
    </message>
    <message>
        <source>Printer not ready yet! Wait until carriage and projector go up or click &quot;Reset Calibration&quot;</source>
        <translation>Stampante non ancora pronta! Attendi che carrello e proiettore salgano oppure premi &quot;Azzera calibrazione&quot;</translation>
    </message>
    <message>
        <source>The printer cannot be changed while printing.</source>
        <translation>Non è possibile cambiare stampante durante la stampa.</translation>
    </message>
    <message>
        <source>No printer detected!</source>
        <translation>Nessuna stampante rilevata!</translation>
    </message>
    <message>
        <source>Printer NOT connected! Something gone wrong.</source>
        <translation>Stampante NON connessa! Qualcosa è andato storto.</translation>
    </message>
    <message>
        <source>Printer automatically detected.</source>
        <translation>Stampante rilevata automaticamente.</translation>
    </message>
    <message>
        <source>Printer successfully connected!</source>
        <translation>Stampante connessa correttamente!</translation>
    </message>
    <message>
        <source>Are you sure?</source>
        <translation>Sei sicuro?</translation>
    </message>
    <message>
        <source>Printer available in  %1 seconds</source>
        <translation>Stampante disponibile tra  %1 secondi</translation>
    </message>
    <message>
        <source>Must wait %1 seconds before perform another scan</source>
        <translation>Attendi %1 secondi prima di eseguire una nuova ricerca</translation>
    </message>
    <message>
        <source>Print cannot be started!
 Please specify a .zyl file to be printed.</source>
        <translation>Impossibile avviare la stampa!
 Indica un file .zyl da stampare.</translation>
    </message>
    <message>
        <source>Print cannot be started!
Please ensure that the printer is connected.</source>
        <translation>Impossibile avviare la stampa!
Assicurati che la stampante sia connessa.</translation>
    </message>
    <message>
        <source>Print cannot be started!
Please ensure that the projector is connected and extended.</source>
        <translation>Impossibile avviare la stampa!
Assicurati che il proiettore sia collegato e usato come schermo esteso.</translation>
    </message>
    <message>
        <source>Print cannot be started!
Printer must be calibrated.</source>
        <translation>Impossibile avviare la stampa!
La stampante deve essere calibrata.</translation>
    </message>
    <message>
        <source>Print cannot be started!
The layer images of the package cannot be loaded:
%1</source>
        <translation>Impossibile avviare la stampa!
Non è possibile caricare le immagini degli strati del pacchetto:
%1</translation>
    </message>
    <message>
        <source>Error in the frames time table! Check che consistency of the table</source>
        <translation>Errore nella tabella dei tempi degli strati! Controlla la coerenza della tabella</translation>
    </message>
    <message>
        <source>Print Preview cannot be started!
 Please specify a .zyl file to be simulated.</source>
        <translation>Impossibile avviare l&apos;anteprima di stampa!
 Indica un file .zyl da simulare.</translation>
    </message>
    <message>
        <source>Print Preview cannot be started!
 Please ensure that the projector is connected.</source>
        <translation>Impossibile avviare l&apos;anteprima di stampa!
 Assicurati che il proiettore sia collegato.</translation>
    </message>
    <message>
        <source>Warning! Space available: %1 MB. It could be not enough, required at least 1024 MB</source>
        <translation>Attenzione! Spazio disponibile: %1 MB. Potrebbe non bastare, servono almeno 1024 MB</translation>
    </message>
    <message>
        <source>Slicing error: %1</source>
        <translation>Errore di sezionamento: %1</translation>
    </message>
    <message>
        <source>Slicing of %1 completed! %2 resulting slices.</source>
        <translation>Sezionamento di %1 completato! %2 strati ottenuti.</translation>
    </message>
    <message>
        <source>Error while acquiring .zyl file!</source>
        <translation>Errore durante la lettura del file .zyl!</translation>
    </message>
    <message>
        <source>Loading .zyl file</source>
        <translation>Caricamento del file .zyl</translation>
    </message>
    <message>
        <source>Zyl files (*.zyl)</source>
        <translation>File zyl (*.zyl)</translation>
    </message>
    <message>
        <source>Calibration reset: press Auto Calibration before printing.</source>
        <translation>Calibrazione azzerata: premere Calibrazione automatica prima di stampare.</translation>
    </message>
    <message>
        <source>The print area cannot be changed while printing.</source>
        <translation>Non è possibile cambiare l&apos;area di stampa durante la stampa.</translation>
    </message>
    <message>
        <source>The layer package %1 cannot be opened: it %2.</source>
        <translation>Non è possibile aprire il pacchetto di strati %1: %2.</translation>
    </message>
    <message>
        <source>AREA CHANGED: AUTO CALIBRATION NEEDED</source>
        <translation>AREA CAMBIATA: SERVE LA CALIBRAZIONE AUTOMATICA</translation>
    </message>
    <message>
        <source>The print area changed to %1: press Auto Calibration before printing.</source>
        <translation>L&apos;area di stampa è cambiata in %1: premere Calibrazione automatica prima di stampare.</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Open Model...</source>
        <translation>Apri modello...</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Connect the projector as the second screen, at 1920 × 1080.</source>
        <translation>Collega il proiettore come secondo schermo, a 1920 × 1080.</translation>
    </message>
    <message>
        <source>Stop Test</source>
        <translation>Ferma test</translation>
    </message>
    <message>
        <source>Drag with the right mouse button to turn the view, use the wheel to zoom. Double-click or press Home for the start view.</source>
        <translation>Trascina con il tasto destro del mouse per ruotare la vista, usa la rotellina per lo zoom. Doppio clic o tasto Home per la vista iniziale.</translation>
    </message>
    <message>
        <source>Each layer is shown for %1 s (a long package&apos;s layers for less, down to %2 s, so that the test takes about %3 s); click the button again to stop.</source>
        <translation>Ogni strato è mostrato per %1 s (gli strati di un pacchetto lungo per meno, fino a %2 s, così che il test duri circa %3 s); fai di nuovo clic sul pulsante per fermarlo.</translation>
    </message>
    <message>
        <source>The model page holds one model at a time: remove it with the - button first.</source>
        <translation>La pagina del modello contiene un modello alla volta: rimuovilo prima con il pulsante -.</translation>
    </message>
    <message>
        <source>Strativa is printing: %1 can be opened once the print has ended.</source>
        <translation>Strativa sta stampando: %1 potrà essere aperto al termine della stampa.</translation>
    </message>
    <message>
        <source>Strativa is slicing or making gradients: open %1 again once it has finished.</source>
        <translation>Strativa sta sezionando o generando le sfumature: apri di nuovo %1 quando ha finito.</translation>
    </message>
    <message>
        <source>Strativa already holds a model: remove it on the model page, then open %1 again.</source>
        <translation>Strativa contiene già un modello: rimuovilo nella pagina del modello, poi apri di nuovo %1.</translation>
    </message>
    <message>
        <source>Slice it anyway?</source>
        <translation>Sezionarlo comunque?</translation>
    </message>
    <message>
        <source>Apply Gradients unticked: this package has no gradient images (Make Gradients makes them).</source>
        <translation>«Applica sfumature» disattivato: questo pacchetto non ha immagini delle sfumature (le crea «Genera sfumature»).</translation>
    </message>
    <message>
        <source>printing.log cannot be written (%1): this print has no log.</source>
        <translation>printing.log non può essere scritto (%1): questa stampa non ha un registro.</translation>
    </message>
    <message>
        <source>resumed at layer %1</source>
        <translation>ripresa dallo strato %1</translation>
    </message>
    <message>
        <source>Print cannot be started!
The print area changed after the printer was calibrated: press Auto Calibration before printing.</source>
        <translation>Impossibile avviare la stampa!
L&apos;area di stampa è cambiata dopo la calibrazione: premere Calibrazione automatica prima di stampare.</translation>
    </message>
</context>
<context>
    <name>PrintAreaFit</name>
    <message>
        <source>its length %1 mm exceeds the %2 mm</source>
        <translation>la sua lunghezza di %1 mm supera i %2 mm</translation>
    </message>
    <message>
        <source>its width %1 mm exceeds the %2 mm</source>
        <translation>la sua larghezza di %1 mm supera i %2 mm</translation>
    </message>
    <message>
        <source>%1 is larger than every print area: %2 of the largest area (%3), so it will not be printed whole.</source>
        <translation>%1 è più grande di ogni area di stampa: %2 dell&apos;area più grande (%3), quindi non sarà stampato per intero.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>The remote page cannot be served: %1</source>
        <translation>La pagina remota non può essere servita: %1</translation>
    </message>
</context>
<context>
    <name>PrintControls</name>
    <message>
        <source>idle</source>
        <translation>inattiva</translation>
    </message>
    <message>
        <source>printing layer %1 of %2</source>
        <translation>stampa dello strato %1 di %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>in pausa</translation>
    </message>
    <message>
        <source>lifting out (%1 of %2)</source>
        <translation>estrazione (%1 di %2)</translation>
    </message>
    <message>
        <source>lifted out</source>
        <translation>estratta</translation>
    </message>
    <message>
        <source>lowering (%1 of %2)</source>
        <translation>riposizionamento (%1 di %2)</translation>
    </message>
    <message>
        <source>aborting</source>
        <translation>interruzione in corso</translation>
    </message>
    <message>
        <source>Z unknown</source>
        <translation>Z sconosciuta</translation>
    </message>
    <message>
        <source>Z %1 mm</source>
        <translation>Z %1 mm</translation>
    </message>
</context>
<context>
    <name>PrintThread</name>
    <message>
        <source>print start</source>
        <translation>avvio della stampa</translation>
    </message>
    <message>
        <source>lift</source>
        <translation>sollevamento</translation>
    </message>
    <message>
        <source>layer step</source>
        <translation>passo di strato</translation>
    </message>
    <message>
        <source>lift out</source>
        <translation>estrazione dalla resina</translation>
    </message>
    <message>
        <source>print finished</source>
        <translation>fine della stampa</translation>
    </message>
    <message>
        <source>Frame %1: %2 0x%3 failed: %4</source>
        <translation>Strato %1: %2 0x%3 non riuscito: %4</translation>
    </message>
    <message>
        <source>1 exchange with the printer failed during this print; printing.log lists it with its frame and command.</source>
        <translation>Durante questa stampa 1 scambio con la stampante non è riuscito; printing.log lo riporta con il suo strato e il suo comando.</translation>
    </message>
    <message>
        <source>%1 exchanges with the printer failed during this print; printing.log lists them with their frame and command.</source>
        <translation>Durante questa stampa %1 scambi con la stampante non sono riusciti; printing.log li riporta con il loro strato e il loro comando.</translation>
    </message>
    <message>
        <source>The printer was lost (%1): the print is paused with the light off. Connect the board again and resume, or abort.</source>
        <translation>La stampante è stata persa (%1): la stampa è in pausa con la luce spenta. Ricollega la scheda e riprendi, oppure interrompi.</translation>
    </message>
    <message>
        <source>extract</source>
        <translation>estrazione</translation>
    </message>
    <message>
        <source>reposition</source>
        <translation>riposizionamento</translation>
    </message>
    <message>
        <source>A carriage step was not reported ended (%1): the print is paused with the light off. Resume once the carriage has stopped, or abort.</source>
        <translation>Un passo del carrello non è stato segnalato come concluso (%1): la stampa è in pausa con la luce spenta. Riprendi quando il carrello si è fermato, oppure interrompi.</translation>
    </message>
    <message>
        <source>The printer stopped answering (%1 exchanges in a row failed, the last: %2): the print is paused with the light off. Resume once it answers again, or abort.</source>
        <translation>La stampante non risponde più (%1 scambi di fila falliti, l&apos;ultimo: %2): la stampa è in pausa con la luce spenta. Riprendi quando risponde di nuovo, oppure interrompi.</translation>
    </message>
    <message>
        <source>Print ended, but not every layer is known to have been exposed at its height: %1 carriage step(s) were not reported ended.</source>
        <translation>Stampa terminata, ma non è certo che ogni strato sia stato esposto alla sua altezza: %1 passo/i del carrello non sono stati segnalati come conclusi.</translation>
    </message>
    <message>
        <source>Print successfully completed!</source>
        <translation>Stampa completata correttamente!</translation>
    </message>
    <message>
        <source>The object is out of the resin: Reposition it first.</source>
        <translation>L&apos;oggetto è fuori dalla resina: riposizionalo prima.</translation>
    </message>
    <message>
        <source>The printer cannot be reached on %1: the print stays paused.</source>
        <translation>La stampante non è raggiungibile su %1: la stampa resta in pausa.</translation>
    </message>
    <message>
        <source>motor board</source>
        <translation>scheda motori</translation>
    </message>
    <message>
        <source>The printer does not answer since it was connected again (%1): the print is paused with the light off. Resume to try again, or abort.</source>
        <translation>La stampante non risponde da quando è stata ricollegata (%1): la stampa è in pausa con la luce spenta. Riprendi per riprovare, oppure interrompi.</translation>
    </message>
    <message>
        <source>The end stops were not reported reached after the printer was connected again: the print is paused with the light off. Resume to try again, or abort.</source>
        <translation>Dopo il ricollegamento i finecorsa non sono stati segnalati raggiunti: la stampa è in pausa con la luce spenta. Riprendi per riprovare, oppure interrompi.</translation>
    </message>
    <message>
        <source>The board did not accept the print area 0x%1 after it was connected again: the print is paused with the light off. Resume to try again, or abort.</source>
        <translation>La scheda non ha accettato l&apos;area di stampa 0x%1 dopo il ricollegamento: la stampa è in pausa con la luce spenta. Riprendi per riprovare, oppure interrompi.</translation>
    </message>
</context>
<context>
    <name>ResinUsage</name>
    <message>
        <source>unknown</source>
        <translation>sconosciuto</translation>
    </message>
    <message>
        <source>no price for this resin</source>
        <translation>nessun prezzo per questa resina</translation>
    </message>
</context>
<context>
    <name>RemoteSettingsBox</name>
    <message>
        <source>Remote Page</source>
        <translation>Pagina remota</translation>
    </message>
    <message>
        <source>Show the print on a web page</source>
        <translation>Mostra la stampa su una pagina web</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Indirizzo</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>The page may pause, resume and abort</source>
        <translation>La pagina può mettere in pausa, riprendere e interrompere</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Copia link</translation>
    </message>
</context>
<context>
    <name>SerialPortMasterThread</name>
    <message>
        <source>Can&apos;t open %1, error code %2</source>
        <translation>Impossibile aprire %1, codice di errore %2</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Path Settings</source>
        <translation>Percorsi</translation>
    </message>
    <message>
        <source>Stl Archive</source>
        <translation>Archivio STL</translation>
    </message>
    <message>
        <source>Slicer Archive</source>
        <translation>Archivio sezionati</translation>
    </message>
    <message>
        <source>Print Settings</source>
        <translation>Impostazioni di stampa</translation>
    </message>
    <message>
        <source>Pre Movement Waiting Time</source>
        <translation>Attesa prima del movimento</translation>
    </message>
    <message>
        <source>Post Movement Waiting Time</source>
        <translation>Attesa dopo il movimento</translation>
    </message>
    <message>
        <source>Projector</source>
        <translation>Proiettore</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>Resina</translation>
    </message>
    <message>
        <source>Enable Tooltips</source>
        <translation>Abilita suggerimenti</translation>
    </message>
    <message>
        <source>Enable Sounds</source>
        <translation>Abilita suoni</translation>
    </message>
    <message>
        <source>PNG Gradients Settings</source>
        <translation>Impostazioni sfumature PNG</translation>
    </message>
    <message>
        <source>Distance (Pixel)</source>
        <translation>Distanza (pixel)</translation>
    </message>
    <message>
        <source>Step Power</source>
        <translation>Intensità del passo</translation>
    </message>
    <message>
        <source>Thicken Borders</source>
        <translation>Ispessisci bordi</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Attivo</translation>
    </message>
    <message>
        <source>Print Area Settings</source>
        <translation>Impostazioni aree di stampa</translation>
    </message>
    <message>
        <source>Area 1 | Scale</source>
        <translation>Area 1 | Scala</translation>
    </message>
    <message>
        <source>Offset X</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation>Offset Y</translation>
    </message>
    <message>
        <source>Area 2 | Scale</source>
        <translation>Area 2 | Scala</translation>
    </message>
    <message>
        <source>Area 3 | Scale</source>
        <translation>Area 3 | Scala</translation>
    </message>
    <message>
        <source>Area 4 | Scale</source>
        <translation>Area 4 | Scala</translation>
    </message>
    <message>
        <source>Area XL | Scale</source>
        <translation>Area XL | Scala</translation>
    </message>
    <message>
        <source>Get Values from Actual</source>
        <translation>Prendi i valori attuali</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Select the folder in which your .stl files are located.</source>
        <translation>Scegli la cartella in cui si trovano i tuoi file .stl.</translation>
    </message>
    <message>
        <source>Select the folder in which you want your sliced files to be located.</source>
        <translation>Scegli la cartella in cui salvare i file sezionati.</translation>
    </message>
    <message>
        <source>Specify the projector you are currently printing with.</source>
        <translation>Indica il proiettore con cui stai stampando.</translation>
    </message>
    <message>
        <source>Specify the resin you are currently printing with.</source>
        <translation>Indica la resina con cui stai stampando.</translation>
    </message>
    <message>
        <source>Check this box if you want to enable program sounds.</source>
        <translation>Seleziona questa casella per abilitare i suoni del programma.</translation>
    </message>
    <message>
        <source>Specify how many milliseconds to wait before the engine movement.</source>
        <translation>Indica quanti millisecondi attendere prima del movimento del motore.</translation>
    </message>
    <message>
        <source>Specify how many milliseconds to wait after the engine movement.</source>
        <translation>Indica quanti millisecondi attendere dopo il movimento del motore.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit without saving?</source>
        <translation>Vuoi davvero uscire senza salvare?</translation>
    </message>
    <message>
        <source>Ok, settings saved!</source>
        <translation>Ok, impostazioni salvate!</translation>
    </message>
    <message>
        <source>The settings could not be written to %1.</source>
        <translation>Impossibile scrivere le impostazioni in %1.</translation>
    </message>
    <message>
        <source>Select .stl archive folder</source>
        <translation>Scegli la cartella dell&apos;archivio .stl</translation>
    </message>
    <message>
        <source>Select sliced files folder</source>
        <translation>Scegli la cartella dei file sezionati</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The running Strativa window does not answer.</source>
        <translation>La finestra di Strativa in esecuzione non risponde.</translation>
    </message>
</context>
<context>
    <name>Slicer</name>
    <message>
        <source>Slicing...</source>
        <translation>Sezionamento in corso...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompi</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>New update available!</source>
        <translation>Nuovo aggiornamento disponibile!</translation>
    </message>
    <message>
        <source>There is a new update. Download it on: </source>
        <translation>È disponibile un nuovo aggiornamento. Scaricalo da: </translation>
    </message>
</context>
</TS>
