<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>Über Strativa</translation>
    </message>
    <message>
        <source>Trellion version 1.0.0</source>
        <translation>Trellion Version 1.0.0</translation>
    </message>
    <message>
        <source>For any problems or feedback, please contact</source>
        <translation>Bei Problemen oder Anregungen wenden Sie sich bitte an</translation>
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
        <translation>Druck läuft</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Resin volume</source>
        <translation>Harzvolumen</translation>
    </message>
    <message>
        <source>Resin cost</source>
        <translation>Harzkosten</translation>
    </message>
    <message>
        <source>Elapsed</source>
        <translation>Vergangen</translation>
    </message>
    <message>
        <source>Finish at</source>
        <translation>Fertig um</translation>
    </message>
    <message>
        <source>Strativa</source>
        <translation>Strativa</translation>
    </message>
    <message>
        <source>Models</source>
        <translation>Modelle</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Bed Configuration</source>
        <translation>Plattenbelegung</translation>
    </message>
    <message>
        <source>Position (mm)</source>
        <translation>Position (mm)</translation>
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
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>Drehung zurücksetzen</translation>
    </message>
    <message>
        <source>Spin</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Scale factor</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Apply Changes</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>Masse</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>cm³</source>
        <translation>cm³</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>cm²</source>
        <translation>cm²</translation>
    </message>
    <message>
        <source>Triangles</source>
        <translation>Dreiecke</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>Harz</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>Kosten</translation>
    </message>
    <message>
        <source>€</source>
        <translation>€</translation>
    </message>
    <message>
        <source>Slicing</source>
        <translation>Slicing</translation>
    </message>
    <message>
        <source>Z slicing increment (µm)</source>
        <translation>Schichtdicke Z (µm)</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Hohl</translation>
    </message>
    <message>
        <source>Line thickness</source>
        <translation>Linienstärke</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Slicen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Go to Calibration </source>
        <translation>Zur Kalibrierung </translation>
    </message>
    <message>
        <source>Scan Printer</source>
        <translation>Drucker suchen</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>Drucker verbinden</translation>
    </message>
    <message>
        <source>State:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>OFFLINE</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Auf</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Ab</translation>
    </message>
    <message>
        <source>Back to 3D</source>
        <translation>Zurück zu 3D</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>Auto Calibration</source>
        <translation>Autokalibrierung</translation>
    </message>
    <message>
        <source>Reset Calibration</source>
        <translation>Kalibrierung zurücksetzen</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Raster zeigen</translation>
    </message>
    <message>
        <source>Hide Grid</source>
        <translation>Raster ausblenden</translation>
    </message>
    <message>
        <source>Show Advanced Settings</source>
        <translation>Erweiterte Einstellungen zeigen</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Value +/-  (zoom 0.01X, Offset 1X, rotation 0.5):</source>
        <translation>Wert +/-  (Zoom 0.01X, Versatz 1X, Drehung 0.5):</translation>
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
        <translation>Versatz X</translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation>Versatz Y</translation>
    </message>
    <message>
        <source>Go to Printing</source>
        <translation>Zum Drucken</translation>
    </message>
    <message>
        <source>Layer Package</source>
        <translation>Schichtpaket</translation>
    </message>
    <message>
        <source>Load .zyl file</source>
        <translation>.zyl-Datei laden</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Object Name</source>
        <translation>Objektname</translation>
    </message>
    <message>
        <source>Layer Thickness</source>
        <translation>Schichtdicke</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Frame time</source>
        <translation>Schichtzeit</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>frame 0 of 0</source>
        <translation>Schicht 0 von 0</translation>
    </message>
    <message>
        <source>Remaining time</source>
        <translation>Restzeit</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Estimated time</source>
        <translation>Geschätzte Zeit</translation>
    </message>
    <message>
        <source>Start Printing</source>
        <translation>Druck starten</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Herausfahren</translation>
    </message>
    <message>
        <source>Print Settings</source>
        <translation>Druckeinstellungen</translation>
    </message>
    <message>
        <source>Layer curing time (ms)</source>
        <translation>Belichtungszeit je Schicht (ms)</translation>
    </message>
    <message>
        <source>Add Base</source>
        <translation>Basis hinzufügen</translation>
    </message>
    <message>
        <source>Up/Down Movement</source>
        <translation>Auf-/Ab-Bewegung</translation>
    </message>
    <message>
        <source>Stop Servo</source>
        <translation>Servo stoppen</translation>
    </message>
    <message>
        <source>Pre Movement Waiting Time</source>
        <translation>Wartezeit vor Bewegung</translation>
    </message>
    <message>
        <source>Post Movement Waiting Time</source>
        <translation>Wartezeit nach Bewegung</translation>
    </message>
    <message>
        <source>Make Gradients</source>
        <translation>Verläufe erzeugen</translation>
    </message>
    <message>
        <source>Apply Gradients</source>
        <translation>Verläufe anwenden</translation>
    </message>
    <message>
        <source>Curing Time Specialization Table:</source>
        <translation>Tabelle der Belichtungszeiten:</translation>
    </message>
    <message>
        <source>Add Row</source>
        <translation>Zeile hinzufügen</translation>
    </message>
    <message>
        <source>Reset table</source>
        <translation>Tabelle leeren</translation>
    </message>
    <message>
        <source>First 3 at 3x curing time</source>
        <translation>Erste 3 mit 3-facher Zeit</translation>
    </message>
    <message>
        <source>Test Layers</source>
        <translation>Schichten testen</translation>
    </message>
    <message>
        <source>Back to Calibration</source>
        <translation>Zurück zur Kalibrierung</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Load Scene</source>
        <translation>Szene laden</translation>
    </message>
    <message>
        <source>Save Scene</source>
        <translation>Szene speichern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>Wirklich beenden?</translation>
    </message>
    <message>
        <source>Remember to SHUTDOWN videoprojector or it will destroy the resin</source>
        <translation>Denken Sie daran, den Projektor AUSZUSCHALTEN, sonst verdirbt das Harz</translation>
    </message>
    <message>
        <source>Please wait ... long operation</source>
        <translation>Bitte warten ... dies dauert länger</translation>
    </message>
    <message>
        <source>No projector detected!</source>
        <translation>Kein Projektor gefunden!</translation>
    </message>
    <message>
        <source>Seems Projector resolution isn&apos;t 1920x1080. Please fix it.</source>
        <translation>Die Auflösung des Projektors scheint nicht 1920x1080 zu sein. Bitte korrigieren.</translation>
    </message>
    <message>
        <source>Printer not connected!</source>
        <translation>Drucker nicht verbunden!</translation>
    </message>
    <message>
        <source>Object don&apos;t loaded! Can&apos;t make gradients.</source>
        <translation>Kein Objekt geladen! Verläufe können nicht erzeugt werden.</translation>
    </message>
    <message>
        <source>Gradients not generated or corrupted. Please click &quot;Make Gradients&quot; button</source>
        <translation>Verläufe fehlen oder sind beschädigt. Bitte auf „Verläufe erzeugen“ klicken</translation>
    </message>
    <message>
        <source>Current language switched to %1</source>
        <translation>Sprache umgestellt auf %1</translation>
    </message>
    <message>
        <source>Bed configuration</source>
        <translation>Plattenbelegung</translation>
    </message>
    <message>
        <source>ONLINE</source>
        <translation>ONLINE</translation>
    </message>
    <message>
        <source>CONNECTED</source>
        <translation>VERBUNDEN</translation>
    </message>
    <message>
        <source>READY TO CALIBRATE</source>
        <translation>BEREIT ZUM KALIBRIEREN</translation>
    </message>
    <message>
        <source>READY TO PRINT</source>
        <translation>BEREIT ZUM DRUCKEN</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Reposition</source>
        <translation>Zurückfahren</translation>
    </message>
    <message>
        <source>Lets you load a previously created bed configuration.</source>
        <translation>Lädt eine früher erstellte Plattenbelegung.</translation>
    </message>
    <message>
        <source>Lets you specify the 3D model(s) you want to print.</source>
        <translation>Hier wählen Sie das oder die 3D-Modelle, die Sie drucken möchten.</translation>
    </message>
    <message>
        <source>Lets you specify the 3D model you want to print.</source>
        <translation>Hier wählen Sie das 3D-Modell, das Sie drucken möchten.</translation>
    </message>
    <message>
        <source>Lets you remove the specified 3D model.</source>
        <translation>Entfernt das gewählte 3D-Modell.</translation>
    </message>
    <message>
        <source>Lets you apply all the changes of the manipulated model.</source>
        <translation>Übernimmt alle Änderungen am bearbeiteten Modell.</translation>
    </message>
    <message>
        <source>Lets you display the cost of the selected object(s) given the specified resin.</source>
        <translation>Zeigt die Kosten der gewählten Objekte mit dem angegebenen Harz.</translation>
    </message>
    <message>
        <source>Lets you specify the print resolution (in microns!).</source>
        <translation>Legt die Druckauflösung fest (in Mikrometern!).</translation>
    </message>
    <message>
        <source>Lets you print an hollow object.</source>
        <translation>Druckt das Objekt hohl.</translation>
    </message>
    <message>
        <source>Once you&apos;ve loaded the model, this control starts the slicing process.</source>
        <translation>Startet das Slicen, sobald Sie das Modell geladen haben.</translation>
    </message>
    <message>
        <source>Lets you connect to the external projector. Generates a black screen to avoid resin&apos;s reaction.</source>
        <translation>Verbindet mit dem externen Projektor. Zeigt ein schwarzes Bild, damit das Harz nicht reagiert.</translation>
    </message>
    <message>
        <source>Lets you project the grid which will need to match the one engraved on the printing bed.</source>
        <translation>Projiziert das Raster, das mit dem in die Druckplatte gravierten übereinstimmen muss.</translation>
    </message>
    <message>
        <source>Lets you hide the grid (optional).</source>
        <translation>Blendet das Raster aus (optional).</translation>
    </message>
    <message>
        <source>Lets you specify the magnifying factor by which you want to expand or restrict the projected grid.</source>
        <translation>Legt den Faktor fest, um den das projizierte Raster vergrößert oder verkleinert wird.</translation>
    </message>
    <message>
        <source>Lets you enlarge the grid by the previously chosen factor.</source>
        <translation>Vergrößert das Raster um den gewählten Faktor.</translation>
    </message>
    <message>
        <source>Lets you restrict the grid by the previously chosen factor.</source>
        <translation>Verkleinert das Raster um den gewählten Faktor.</translation>
    </message>
    <message>
        <source>Lets you reset the grid dimensions to the original ones.</source>
        <translation>Setzt das Raster auf seine ursprüngliche Größe zurück.</translation>
    </message>
    <message>
        <source>Lets you scan all the USB ports looking for one or more Trellions.</source>
        <translation>Durchsucht alle USB-Ports nach einem oder mehreren Trellion-Druckern.</translation>
    </message>
    <message>
        <source>Lists the USB ports to which one or more Trellions are connected.</source>
        <translation>Listet die USB-Ports auf, an denen Trellion-Drucker angeschlossen sind.</translation>
    </message>
    <message>
        <source>Attempts to retrieve a connection with the Trellion.</source>
        <translation>Versucht, eine Verbindung zum Trellion herzustellen.</translation>
    </message>
    <message>
        <source>Lets you move the printing bed down by a step. Used to move the bed to the home position.</source>
        <translation>Fährt die Druckplatte um einen Schritt nach unten. Dient dazu, die Platte in die Ausgangsposition zu bringen.</translation>
    </message>
    <message>
        <source>Lets you move the printing bed up by a step. Used to move the bed to the home position.</source>
        <translation>Fährt die Druckplatte um einen Schritt nach oben. Dient dazu, die Platte in die Ausgangsposition zu bringen.</translation>
    </message>
    <message>
        <source>Lets you specify the .zyl file you previously created.</source>
        <translation>Hier wählen Sie die zuvor erstellte .zyl-Datei.</translation>
    </message>
    <message>
        <source>Gives you a layers&apos; preview of the selected .zyl file.</source>
        <translation>Zeigt eine Vorschau der Schichten der gewählten .zyl-Datei.</translation>
    </message>
    <message>
        <source>Slide this control to watch a preview of the frames that will be printed.</source>
        <translation>Schieben Sie diesen Regler, um eine Vorschau der zu druckenden Schichten zu sehen.</translation>
    </message>
    <message>
        <source>Shows a preview of the selected .zyl file.</source>
        <translation>Zeigt eine Vorschau der gewählten .zyl-Datei.</translation>
    </message>
    <message>
        <source>Lets you select the exposure time of the base frame.</source>
        <translation>Legt die Belichtungszeit der Basisschicht fest.</translation>
    </message>
    <message>
        <source>Lets you select the exposure time of each frame.</source>
        <translation>Legt die Belichtungszeit jeder Schicht fest.</translation>
    </message>
    <message>
        <source>Lets you add a supporting honeycomb base to your objects.</source>
        <translation>Fügt Ihren Objekten eine stützende Wabenbasis hinzu.</translation>
    </message>
    <message>
        <source>Specify how many milliseconds to wait before the engine movement.</source>
        <translation>Wie viele Millisekunden vor der Motorbewegung gewartet wird.</translation>
    </message>
    <message>
        <source>Specify how many milliseconds to wait after the engine movement.</source>
        <translation>Wie viele Millisekunden nach der Motorbewegung gewartet wird.</translation>
    </message>
    <message>
        <source>Lets the printing bed move deeply into the resin between each frame. Improves the quality but slows down the print.</source>
        <translation>Taucht die Druckplatte zwischen den Schichten tief ins Harz. Verbessert die Qualität, verlangsamt aber den Druck.</translation>
    </message>
    <message>
        <source>Once you&apos;ve loaded the print configuration, this control starts the printing process.</source>
        <translation>Startet den Druck, sobald Sie die Druckkonfiguration geladen haben.</translation>
    </message>
    <message>
        <source>Shows more advanced printing settings.</source>
        <translation>Zeigt weitere erweiterte Druckeinstellungen.</translation>
    </message>
    <message>
        <source>Lets you watch a harmless preview of the print on the printing bed.</source>
        <translation>Zeigt eine unschädliche Vorschau des Drucks auf der Druckplatte.</translation>
    </message>
    <message>
        <source>Shows the progress of each frame.</source>
        <translation>Zeigt den Fortschritt jeder Schicht.</translation>
    </message>
    <message>
        <source>Shows the progress of the entire printing process.</source>
        <translation>Zeigt den Fortschritt des gesamten Drucks.</translation>
    </message>
    <message>
        <source>Lets you pause the printing process. You will be able to resume the print by clicking again.</source>
        <translation>Hält den Druck an. Mit einem erneuten Klick setzen Sie ihn fort.</translation>
    </message>
    <message>
        <source>Lets you check the status of the print by emerging the printing bed.</source>
        <translation>Fährt die Druckplatte aus dem Harz, damit Sie den Druck prüfen können.</translation>
    </message>
    <message>
        <source>Lets you interrupt the printing process. Warning: the print will be unrecoverable!</source>
        <translation>Bricht den Druck ab. Achtung: Der Druck kann nicht fortgesetzt werden!</translation>
    </message>
    <message>
        <source>Proceed to the next phase: calibration.</source>
        <translation>Weiter zum nächsten Schritt: Kalibrierung.</translation>
    </message>
    <message>
        <source>Proceed to the next phase: printing.</source>
        <translation>Weiter zum nächsten Schritt: Drucken.</translation>
    </message>
    <message>
        <source>Proceed to the previous phase: calibration.</source>
        <translation>Zurück zum vorigen Schritt: Kalibrierung.</translation>
    </message>
    <message>
        <source>Proceed to the previous phase: model load.</source>
        <translation>Zurück zum vorigen Schritt: Modell laden.</translation>
    </message>
    <message>
        <source>Start Layer (Incl.)</source>
        <translation>Erste Schicht (inkl.)</translation>
    </message>
    <message>
        <source>End Layer (Incl.)</source>
        <translation>Letzte Schicht (inkl.)</translation>
    </message>
    <message>
        <source>Frame Time (ms)</source>
        <translation>Schichtzeit (ms)</translation>
    </message>
    <message>
        <source>Loading .stl file</source>
        <translation>.stl-Datei laden</translation>
    </message>
    <message>
        <source>Object models (*.stl)</source>
        <translation>Objektmodelle (*.stl)</translation>
    </message>
    <message>
        <source>The .stl file you provided is corrupted and therefore cannot be printed!</source>
        <translation>Die angegebene .stl-Datei ist beschädigt und kann daher nicht gedruckt werden!</translation>
    </message>
    <message>
        <source>File %1 loaded!</source>
        <translation>Datei %1 geladen!</translation>
    </message>
    <message>
        <source>Show advanced settings</source>
        <translation>Erweiterte Einstellungen zeigen</translation>
    </message>
    <message>
        <source>Hide advanced settings</source>
        <translation>Erweiterte Einstellungen ausblenden</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>Schicht %1 von %2</translation>
    </message>
    <message>
        <source>Printer not ready yet! Wait until carriage and projector go up or click &quot;Reset Calibration&quot;</source>
        <translation>Drucker noch nicht bereit! Warten Sie, bis Schlitten und Projektor oben sind, oder klicken Sie auf „Kalibrierung zurücksetzen“</translation>
    </message>
    <message>
        <source>The printer cannot be changed while printing.</source>
        <translation>Während des Drucks kann der Drucker nicht gewechselt werden.</translation>
    </message>
    <message>
        <source>No printer detected!</source>
        <translation>Kein Drucker gefunden!</translation>
    </message>
    <message>
        <source>Printer NOT connected! Something gone wrong.</source>
        <translation>Drucker NICHT verbunden! Etwas ist schiefgelaufen.</translation>
    </message>
    <message>
        <source>Printer automatically detected.</source>
        <translation>Drucker automatisch erkannt.</translation>
    </message>
    <message>
        <source>Printer successfully connected!</source>
        <translation>Drucker erfolgreich verbunden!</translation>
    </message>
    <message>
        <source>Are you sure?</source>
        <translation>Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Printer available in  %1 seconds</source>
        <translation>Drucker verfügbar in  %1 Sekunden</translation>
    </message>
    <message>
        <source>Must wait %1 seconds before perform another scan</source>
        <translation>Vor der nächsten Suche %1 Sekunden warten</translation>
    </message>
    <message>
        <source>Print cannot be started!
 Please specify a .zyl file to be printed.</source>
        <translation>Der Druck kann nicht gestartet werden!
 Bitte geben Sie eine zu druckende .zyl-Datei an.</translation>
    </message>
    <message>
        <source>Print cannot be started!
Please ensure that the printer is connected.</source>
        <translation>Der Druck kann nicht gestartet werden!
Bitte prüfen Sie, ob der Drucker verbunden ist.</translation>
    </message>
    <message>
        <source>Print cannot be started!
Please ensure that the projector is connected and extended.</source>
        <translation>Der Druck kann nicht gestartet werden!
Bitte prüfen Sie, ob der Projektor angeschlossen ist und den Desktop erweitert.</translation>
    </message>
    <message>
        <source>Print cannot be started!
Printer must be calibrated.</source>
        <translation>Der Druck kann nicht gestartet werden!
Der Drucker muss kalibriert werden.</translation>
    </message>
    <message>
        <source>Print cannot be started!
The layer images of the package cannot be loaded:
%1</source>
        <translation>Der Druck kann nicht gestartet werden!
Die Schichtbilder des Pakets können nicht geladen werden:
%1</translation>
    </message>
    <message>
        <source>Error in the frames time table! Check che consistency of the table</source>
        <translation>Fehler in der Tabelle der Schichtzeiten! Bitte prüfen Sie die Tabelle auf Widersprüche</translation>
    </message>
    <message>
        <source>Print Preview cannot be started!
 Please specify a .zyl file to be simulated.</source>
        <translation>Die Druckvorschau kann nicht gestartet werden!
 Bitte geben Sie eine zu simulierende .zyl-Datei an.</translation>
    </message>
    <message>
        <source>Print Preview cannot be started!
 Please ensure that the projector is connected.</source>
        <translation>Die Druckvorschau kann nicht gestartet werden!
 Bitte prüfen Sie, ob der Projektor angeschlossen ist.</translation>
    </message>
    <message>
        <source>Warning! Space available: %1 MB. It could be not enough, required at least 1024 MB</source>
        <translation>Achtung! Freier Speicherplatz: %1 MB. Das reicht eventuell nicht, benötigt werden mindestens 1024 MB</translation>
    </message>
    <message>
        <source>Slicing error: %1</source>
        <translation>Fehler beim Slicen: %1</translation>
    </message>
    <message>
        <source>Slicing of %1 completed! %2 resulting slices.</source>
        <translation>Slicen von %1 abgeschlossen! %2 Schichten erzeugt.</translation>
    </message>
    <message>
        <source>Error while acquiring .zyl file!</source>
        <translation>Fehler beim Einlesen der .zyl-Datei!</translation>
    </message>
    <message>
        <source>Loading .zyl file</source>
        <translation>.zyl-Datei laden</translation>
    </message>
    <message>
        <source>Zyl files (*.zyl)</source>
        <translation>Zyl-Dateien (*.zyl)</translation>
    </message>
    <message>
        <source>Calibration reset: press Auto Calibration before printing.</source>
        <translation>Kalibrierung zurückgesetzt: vor dem Drucken Autokalibrierung drücken.</translation>
    </message>
    <message>
        <source>The print area cannot be changed while printing.</source>
        <translation>Während des Drucks kann der Druckbereich nicht gewechselt werden.</translation>
    </message>
    <message>
        <source>The layer package %1 cannot be opened: it %2.</source>
        <translation>Das Schichtpaket %1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>AREA CHANGED: AUTO CALIBRATION NEEDED</source>
        <translation>BEREICH GEÄNDERT: AUTOKALIBRIERUNG NÖTIG</translation>
    </message>
    <message>
        <source>The print area changed to %1: press Auto Calibration before printing.</source>
        <translation>Der Druckbereich wurde auf %1 geändert: vor dem Drucken Autokalibrierung drücken.</translation>
    </message>
    <message>
        <source>The remote page cannot be served: %1</source>
        <translation>Die Fernseite kann nicht bereitgestellt werden: %1</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Open Model...</source>
        <translation>Modell öffnen...</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Connect the projector as the second screen, at 1920 × 1080.</source>
        <translation>Schließen Sie den Projektor als zweiten Bildschirm mit 1920 × 1080 an.</translation>
    </message>
    <message>
        <source>Stop Test</source>
        <translation>Test beenden</translation>
    </message>
    <message>
        <source>Drag with the right mouse button to turn the view, use the wheel to zoom. Double-click or press Home for the start view.</source>
        <translation>Mit der rechten Maustaste ziehen, um die Ansicht zu drehen, mit dem Mausrad zoomen. Doppelklick oder Pos1-Taste für die Startansicht.</translation>
    </message>
    <message>
        <source>Each layer is shown for %1 s (a long package&apos;s layers for less, down to %2 s, so that the test takes about %3 s); click the button again to stop.</source>
        <translation>Jede Schicht wird %1 s lang gezeigt (die Schichten eines langen Pakets kürzer, bis zu %2 s, damit der Test etwa %3 s dauert); klicken Sie erneut auf die Schaltfläche, um ihn zu beenden.</translation>
    </message>
    <message>
        <source>The model page holds one model at a time: remove it with the - button first.</source>
        <translation>Die Modellseite enthält jeweils ein Modell: Entfernen Sie es zuerst mit der Schaltfläche -.</translation>
    </message>
    <message>
        <source>Strativa is printing: %1 can be opened once the print has ended.</source>
        <translation>Strativa druckt gerade: %1 kann geöffnet werden, sobald der Druck beendet ist.</translation>
    </message>
    <message>
        <source>Strativa is slicing or making gradients: open %1 again once it has finished.</source>
        <translation>Strativa slicet gerade oder erstellt Verläufe: Öffnen Sie %1 erneut, sobald es fertig ist.</translation>
    </message>
    <message>
        <source>Strativa already holds a model: remove it on the model page, then open %1 again.</source>
        <translation>Strativa enthält bereits ein Modell: Entfernen Sie es auf der Modellseite und öffnen Sie dann %1 erneut.</translation>
    </message>
    <message>
        <source>Slice it anyway?</source>
        <translation>Trotzdem slicen?</translation>
    </message>
    <message>
        <source>Apply Gradients unticked: this package has no gradient images (Make Gradients makes them).</source>
        <translation>„Verläufe anwenden“ abgewählt: Dieses Paket hat keine Verlaufsbilder („Verläufe erzeugen“ erstellt sie).</translation>
    </message>
    <message>
        <source>printing.log cannot be written (%1): this print has no log.</source>
        <translation>printing.log kann nicht geschrieben werden (%1): dieser Druck hat kein Protokoll.</translation>
    </message>
    <message>
        <source>resumed at layer %1</source>
        <translation>fortgesetzt ab Schicht %1</translation>
    </message>
    <message>
        <source>Print cannot be started!
The print area changed after the printer was calibrated: press Auto Calibration before printing.</source>
        <translation>Der Druck kann nicht gestartet werden!
Der Druckbereich wurde nach der Kalibrierung geändert: vor dem Drucken Autokalibrierung drücken.</translation>
    </message>
</context>
<context>
    <name>PrintAreaFit</name>
    <message>
        <source>its length %1 mm exceeds the %2 mm</source>
        <translation>seine Länge von %1 mm übersteigt die %2 mm</translation>
    </message>
    <message>
        <source>its width %1 mm exceeds the %2 mm</source>
        <translation>seine Breite von %1 mm übersteigt die %2 mm</translation>
    </message>
    <message>
        <source>%1 is larger than every print area: %2 of the largest area (%3), so it will not be printed whole.</source>
        <translation>%1 ist größer als jeder Druckbereich: %2 des größten Bereichs (%3), daher wird es nicht vollständig gedruckt.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
</context>
<context>
    <name>PrintControls</name>
    <message>
        <source>idle</source>
        <translation>bereit</translation>
    </message>
    <message>
        <source>printing layer %1 of %2</source>
        <translation>druckt Schicht %1 von %2</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>angehalten</translation>
    </message>
    <message>
        <source>lifting out (%1 of %2)</source>
        <translation>fährt heraus (%1 von %2)</translation>
    </message>
    <message>
        <source>lifted out</source>
        <translation>herausgefahren</translation>
    </message>
    <message>
        <source>lowering (%1 of %2)</source>
        <translation>fährt zurück (%1 von %2)</translation>
    </message>
    <message>
        <source>aborting</source>
        <translation>bricht ab</translation>
    </message>
    <message>
        <source>Z unknown</source>
        <translation>Z unbekannt</translation>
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
        <translation>Druckstart</translation>
    </message>
    <message>
        <source>lift</source>
        <translation>Anheben</translation>
    </message>
    <message>
        <source>layer step</source>
        <translation>Schichtschritt</translation>
    </message>
    <message>
        <source>lift out</source>
        <translation>Herausheben</translation>
    </message>
    <message>
        <source>print finished</source>
        <translation>Druckende</translation>
    </message>
    <message>
        <source>Frame %1: %2 0x%3 failed: %4</source>
        <translation>Schicht %1: %2 0x%3 fehlgeschlagen: %4</translation>
    </message>
    <message>
        <source>1 exchange with the printer failed during this print; printing.log lists it with its frame and command.</source>
        <translation>Bei diesem Druck ist 1 Übertragung zum Drucker fehlgeschlagen; printing.log nennt sie mit Schicht und Befehl.</translation>
    </message>
    <message>
        <source>%1 exchanges with the printer failed during this print; printing.log lists them with their frame and command.</source>
        <translation>Bei diesem Druck sind %1 Übertragungen zum Drucker fehlgeschlagen; printing.log nennt sie mit Schicht und Befehl.</translation>
    </message>
    <message>
        <source>The printer was lost (%1): the print is paused with the light off. Connect the board again and resume, or abort.</source>
        <translation>Die Verbindung zum Drucker ist verloren (%1): der Druck ist bei ausgeschaltetem Licht angehalten. Schließen Sie die Platine wieder an und setzen Sie fort, oder brechen Sie ab.</translation>
    </message>
    <message>
        <source>extract</source>
        <translation>Herausfahren</translation>
    </message>
    <message>
        <source>reposition</source>
        <translation>Zurückfahren</translation>
    </message>
    <message>
        <source>A carriage step was not reported ended (%1): the print is paused with the light off. Resume once the carriage has stopped, or abort.</source>
        <translation>Ein Schritt des Schlittens wurde nicht als beendet gemeldet (%1): der Druck ist bei ausgeschaltetem Licht angehalten. Setzen Sie fort, sobald der Schlitten steht, oder brechen Sie ab.</translation>
    </message>
    <message>
        <source>The printer stopped answering (%1 exchanges in a row failed, the last: %2): the print is paused with the light off. Resume once it answers again, or abort.</source>
        <translation>Der Drucker antwortet nicht mehr (%1 Austausche nacheinander fehlgeschlagen, der letzte: %2): der Druck ist bei ausgeschaltetem Licht angehalten. Setzen Sie fort, sobald er wieder antwortet, oder brechen Sie ab.</translation>
    </message>
    <message>
        <source>Print ended, but not every layer is known to have been exposed at its height: %1 carriage step(s) were not reported ended.</source>
        <translation>Druck beendet, aber es ist nicht sicher, dass jede Schicht auf ihrer Höhe belichtet wurde: %1 Schritt(e) des Schlittens wurden nicht als beendet gemeldet.</translation>
    </message>
    <message>
        <source>Print successfully completed!</source>
        <translation>Druck erfolgreich abgeschlossen!</translation>
    </message>
    <message>
        <source>The object is out of the resin: Reposition it first.</source>
        <translation>Das Objekt ist außerhalb des Harzes: fahren Sie es zuerst zurück.</translation>
    </message>
    <message>
        <source>The printer cannot be reached on %1: the print stays paused.</source>
        <translation>Der Drucker ist an %1 nicht erreichbar: der Druck bleibt angehalten.</translation>
    </message>
    <message>
        <source>motor board</source>
        <translation>Motorplatine</translation>
    </message>
    <message>
        <source>The printer does not answer since it was connected again (%1): the print is paused with the light off. Resume to try again, or abort.</source>
        <translation>Der Drucker antwortet nicht, seit er wieder verbunden wurde (%1): der Druck ist bei ausgeschaltetem Licht angehalten. Setzen Sie fort, um es erneut zu versuchen, oder brechen Sie ab.</translation>
    </message>
    <message>
        <source>The end stops were not reported reached after the printer was connected again: the print is paused with the light off. Resume to try again, or abort.</source>
        <translation>Nach dem erneuten Verbinden wurde das Erreichen der Endanschläge nicht gemeldet: der Druck ist bei ausgeschaltetem Licht angehalten. Setzen Sie fort, um es erneut zu versuchen, oder brechen Sie ab.</translation>
    </message>
    <message>
        <source>The board did not accept the print area 0x%1 after it was connected again: the print is paused with the light off. Resume to try again, or abort.</source>
        <translation>Die Platine hat den Druckbereich 0x%1 nach dem erneuten Verbinden nicht angenommen: der Druck ist bei ausgeschaltetem Licht angehalten. Setzen Sie fort, um es erneut zu versuchen, oder brechen Sie ab.</translation>
    </message>
</context>
<context>
    <name>ResinUsage</name>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>no price for this resin</source>
        <translation>kein Preis für dieses Harz</translation>
    </message>
</context>
<context>
    <name>RemoteSettingsBox</name>
    <message>
        <source>Remote Page</source>
        <translation>Fernseite</translation>
    </message>
    <message>
        <source>Show the print on a web page</source>
        <translation>Den Druck auf einer Webseite zeigen</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>The page may pause, resume and abort</source>
        <translation>Die Seite darf pausieren, fortsetzen und abbrechen</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
</context>
<context>
    <name>SerialPortMasterThread</name>
    <message>
        <source>Can&apos;t open %1, error code %2</source>
        <translation>%1 kann nicht geöffnet werden, Fehlercode %2</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Path Settings</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Stl Archive</source>
        <translation>STL-Archiv</translation>
    </message>
    <message>
        <source>Slicer Archive</source>
        <translation>Slicer-Archiv</translation>
    </message>
    <message>
        <source>Print Settings</source>
        <translation>Druckeinstellungen</translation>
    </message>
    <message>
        <source>Pre Movement Waiting Time</source>
        <translation>Wartezeit vor Bewegung</translation>
    </message>
    <message>
        <source>Post Movement Waiting Time</source>
        <translation>Wartezeit nach Bewegung</translation>
    </message>
    <message>
        <source>Projector</source>
        <translation>Projektor</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>Harz</translation>
    </message>
    <message>
        <source>Enable Tooltips</source>
        <translation>Tooltips aktivieren</translation>
    </message>
    <message>
        <source>Enable Sounds</source>
        <translation>Töne aktivieren</translation>
    </message>
    <message>
        <source>PNG Gradients Settings</source>
        <translation>Einstellungen der PNG-Verläufe</translation>
    </message>
    <message>
        <source>Distance (Pixel)</source>
        <translation>Abstand (Pixel)</translation>
    </message>
    <message>
        <source>Step Power</source>
        <translation>Stufenstärke</translation>
    </message>
    <message>
        <source>Thicken Borders</source>
        <translation>Ränder verstärken</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Print Area Settings</source>
        <translation>Einstellungen der Druckbereiche</translation>
    </message>
    <message>
        <source>Area 1 | Scale</source>
        <translation>Bereich 1 | Skala</translation>
    </message>
    <message>
        <source>Offset X</source>
        <translation>Versatz X</translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation>Versatz Y</translation>
    </message>
    <message>
        <source>Area 2 | Scale</source>
        <translation>Bereich 2 | Skala</translation>
    </message>
    <message>
        <source>Area 3 | Scale</source>
        <translation>Bereich 3 | Skala</translation>
    </message>
    <message>
        <source>Area 4 | Scale</source>
        <translation>Bereich 4 | Skala</translation>
    </message>
    <message>
        <source>Area XL | Scale</source>
        <translation>Bereich XL | Skala</translation>
    </message>
    <message>
        <source>Get Values from Actual</source>
        <translation>Aktuelle Werte holen</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Select the folder in which your .stl files are located.</source>
        <translation>Wählen Sie den Ordner, in dem Ihre .stl-Dateien liegen.</translation>
    </message>
    <message>
        <source>Select the folder in which you want your sliced files to be located.</source>
        <translation>Wählen Sie den Ordner, in dem die gesliceten Dateien abgelegt werden.</translation>
    </message>
    <message>
        <source>Specify the projector you are currently printing with.</source>
        <translation>Geben Sie den Projektor an, mit dem Sie drucken.</translation>
    </message>
    <message>
        <source>Specify the resin you are currently printing with.</source>
        <translation>Geben Sie das Harz an, mit dem Sie drucken.</translation>
    </message>
    <message>
        <source>Check this box if you want to enable program sounds.</source>
        <translation>Aktivieren Sie dieses Feld, um die Töne des Programms einzuschalten.</translation>
    </message>
    <message>
        <source>Specify how many milliseconds to wait before the engine movement.</source>
        <translation>Wie viele Millisekunden vor der Motorbewegung gewartet wird.</translation>
    </message>
    <message>
        <source>Specify how many milliseconds to wait after the engine movement.</source>
        <translation>Wie viele Millisekunden nach der Motorbewegung gewartet wird.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit without saving?</source>
        <translation>Wirklich ohne Speichern schließen?</translation>
    </message>
    <message>
        <source>Ok, settings saved!</source>
        <translation>OK, Einstellungen gespeichert!</translation>
    </message>
    <message>
        <source>The settings could not be written to %1.</source>
        <translation>Die Einstellungen konnten nicht in %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>Select .stl archive folder</source>
        <translation>Ordner des .stl-Archivs wählen</translation>
    </message>
    <message>
        <source>Select sliced files folder</source>
        <translation>Ordner der gesliceten Dateien wählen</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>The running Strativa window does not answer.</source>
        <translation>Das laufende Strativa-Fenster antwortet nicht.</translation>
    </message>
</context>
<context>
    <name>Slicer</name>
    <message>
        <source>Slicing...</source>
        <translation>Slicen läuft...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>New update available!</source>
        <translation>Neues Update verfügbar!</translation>
    </message>
    <message>
        <source>There is a new update. Download it on: </source>
        <translation>Ein neues Update ist verfügbar. Herunterladen unter: </translation>
    </message>
</context>
</TS>
